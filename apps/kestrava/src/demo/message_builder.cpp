#include "demo/message_builder.hpp"

#include <boost/json/array.hpp>

#include "demo/markers.hpp"
#include "demo/sample_ready.hpp"
#include "demo/sample_settings.hpp"
#include "demo/sample_users.hpp"

namespace kestrava::demo {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

// A marker with a parameter: begins with `open`, ends with "]]", and is long
// enough for the two not to overlap. Gives the text between.
std::optional<std::string_view> parameter_of(std::string_view content, std::string_view open) {
    if (content.size() < open.size() + 2 || !content.starts_with(open) || !content.ends_with("]]")) {
        return std::nullopt;
    }
    return content.substr(open.size(), content.size() - open.size() - 2);
}

boost::json::object base_message(const markers::Origin& origin, std::string_view content) {
    const auto server = guild_of_channel(origin.channel_id);
    boost::json::object message;
    message["id"] = std::to_string(origin.id);
    message["channel_id"] = std::to_string(origin.channel_id);
    message["guild_id"] = guild_id_value(origin.channel_id);
    message["author"] = user(origin.author_id);
    message["member"] = server ? boost::json::value(author_member(origin.author_id, *server)) : nullptr;
    message["content"] = content;
    message["timestamp"] = format_timestamp(static_cast<std::int64_t>(id_time_ms(origin.id)));
    message["edited_timestamp"] = nullptr;
    message["attachments"] = boost::json::array{};
    message["embeds"] = boost::json::array{};
    message["mentions"] = boost::json::array{};
    message["reactions"] = sample_reactions(content);
    message["type"] = 0;
    return message;
}

}  // namespace

boost::json::value guild_id_value(std::uint64_t channel_id) {
    const auto server = guild_of_channel(channel_id);
    if (!server) return nullptr;
    return boost::json::value(two_digits(static_cast<std::uint32_t>(*server)));
}

boost::json::object message(std::uint64_t id, std::uint64_t channel_id, std::uint64_t author_id,
                            std::string_view content) {
    const markers::Origin origin{id, channel_id, author_id};
    if (starts_with(content, "[[video]]")) return markers::video(origin);
    if (auto inner = parameter_of(content, "[[sticker:")) return markers::sticker(origin, *inner);
    if (auto name = parameter_of(content, "[[embed:")) return markers::embed(origin, *name);
    if (starts_with(content, "[[attvideo]]")) return markers::attached_video(origin);
    if (starts_with(content, "[[token]]")) return markers::token(origin);
    if (starts_with(content, "[[gifv]]")) return markers::gif_link(origin, markers::DEFAULT_GIF_ID);
    if (auto gif = parameter_of(content, "[[gifv:")) return markers::gif_link(origin, *gif);
    if (auto gif = parameter_of(content, "[[gif:")) return markers::gif_attachment(origin, *gif);
    if (starts_with(content, "[[img]]")) return markers::picture(origin, content.substr(7));
    if (starts_with(content, "[[thread]]")) return markers::thread(origin, content.substr(10));
    if (starts_with(content, "[[fwd]]")) return markers::forward(origin, content.substr(7));
    return base_message(origin, content);
}

}  // namespace kestrava::demo
