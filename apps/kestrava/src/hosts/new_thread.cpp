#include "hosts/new_thread.hpp"

#include <boost/json/object.hpp>

#include "hosts/text_pieces.hpp"
#include "ui/json_get.hpp"

namespace kestrava::hosts {
namespace {

constexpr std::uint64_t kCreatePrivateThreads = std::uint64_t{1} << 36;

}  // namespace

std::string new_thread_name(std::string_view typed_name, std::string_view first_message) {
    std::string_view name = trimmed(typed_name);
    if (name.empty()) name = first_chars(trimmed(first_message), kThreadNameFallbackChars);
    return std::string(first_chars(name, kMaxThreadNameChars));
}

bool private_thread_allowed(const discord::model::Channel* channel, std::optional<std::uint64_t> channel_permissions) {
    if (!channel || channel->type != discord::model::ChannelType::guild_text) return false;
    if (!channel->guild_id) return true;
    return !channel_permissions || (*channel_permissions & kCreatePrivateThreads) != 0;
}

boost::json::value new_thread_body(std::string name, bool is_private) {
    return boost::json::object{{"name", std::move(name)},
                               {"type", is_private ? 12 : 11},
                               {"auto_archive_duration", 4320},
                               {"location", "Plus Button"}};
}

NewThreadRequest new_thread_request(const NewThreadState& state) {
    return {"/channels/" + state.channel.to_string() + "/threads",
            new_thread_body(new_thread_name(state.name, state.message), state.is_private)};
}

bool new_thread_submits(bool enter_in_message, bool creating, std::string_view message) {
    return enter_in_message && !creating && !trimmed(message).empty();
}

std::optional<ThreadFollowUp> thread_follow_up(const boost::json::value& thread,
                                               const std::optional<NewThreadState>& state) {
    const auto id = ui::json::get_u64(thread, "id");
    if (!id || !state) return std::nullopt;
    return ThreadFollowUp{discord::model::Id(*id), std::string(trimmed(state->message))};
}

}  // namespace kestrava::hosts
