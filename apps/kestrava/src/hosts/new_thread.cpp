#include "hosts/new_thread.hpp"

#include <boost/json/object.hpp>

namespace kestrava::hosts {
namespace {

constexpr std::string_view kSpace = " \t\r\n\f\v";
constexpr std::uint64_t kCreatePrivateThreads = std::uint64_t{1} << 36;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The first `count` characters (code points) of UTF-8 text.
std::string_view first_chars(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen++ == count) return text.substr(0, i);
    }
    return text;
}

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
