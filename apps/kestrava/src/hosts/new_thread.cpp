#include "hosts/new_thread.hpp"

#include <boost/json/object.hpp>

#include "hosts/text_pieces.hpp"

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

}  // namespace kestrava::hosts
