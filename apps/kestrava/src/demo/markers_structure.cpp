// The markers that give a message structure: "[[thread]]" (the message that
// started a thread) and "[[fwd]]" (a forwarded copy).

#include <boost/json/value.hpp>

#include "demo/markers.hpp"
#include "demo/message_builder.hpp"
#include "demo/sample_settings.hpp"
#include "util/utf8.hpp"

namespace kestrava::demo::markers {

namespace {

// The flag with which the service marks a message that started a thread.
constexpr std::uint64_t has_thread_flag = 32;

// The thread takes the id of the message that started it, and the message's channel becomes its
// parent. For message 500 the thread is "500" and its last message "501". Ids are written as
// strings because 64-bit values can exceed what a JSON number holds exactly in many readers.
boost::json::object thread_channel(const Origin& origin, const boost::json::value& timestamp) {
    return boost::json::object{
        {"id", std::to_string(origin.id)},
        {"type", 11},
        {"name", "Plugin ideas"},
        {"guild_id", guild_id_value(origin.channel_id)},
        {"parent_id", std::to_string(origin.channel_id)},
        {"message_count", 3},
        {"last_message_id", std::to_string(origin.id + 1)},
        {"thread_metadata", boost::json::object{{"archived", true},
                                                {"archive_timestamp", timestamp},
                                                {"auto_archive_duration", 1440},
                                                {"locked", false}}},
    };
}

}  // namespace

boost::json::object thread(const Origin& origin, std::string_view rest) {
    boost::json::object result = message(origin.id, origin.channel_id, origin.author_id, util::trim_white_space(rest));
    result["flags"] = has_thread_flag;
    // Needs the "timestamp" that message() put in; at() throws without it. The channel object
    // holds its own copy, so inserting "thread" can't disturb it.
    result["thread"] = thread_channel(origin, result.at("timestamp"));
    return result;
}

// The outer message has empty content; the forwarded text goes into the snapshot. The reference
// names a fixed channel, guild and message, whatever the origin is.
boost::json::object forward(const Origin& origin, std::string_view rest) {
    boost::json::object result = message(origin.id, origin.channel_id, origin.author_id, "");
    result["message_reference"] =
        boost::json::object{{"type", 1}, {"channel_id", "12"}, {"guild_id", "10"}, {"message_id", "1"}};
    // 3,600,000 ms is one hour, so the forwarded copy looks older than the message carrying it.
    const auto hour_ago = static_cast<std::int64_t>(now_ms()) - 3'600'000;
    boost::json::object snapshot{
        {"content", util::trim_white_space(rest)},
        {"timestamp", format_timestamp(hour_ago)},
        {"attachments", boost::json::array{}},
    };
    result["message_snapshots"] = boost::json::array{boost::json::object{{"message", std::move(snapshot)}}};
    return result;
}

}  // namespace kestrava::demo::markers
