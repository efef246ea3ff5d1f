/*
 * Replaces a shortcode that ends at the caret. complete_shortcode scans back from the closing
 * colon and tries the Unicode names, then the lookup it was given, which server_emoji_tokens can
 * supply.
 */
#include "chat/composer_shortcodes.hpp"

#include "emoji/lookups.hpp"
#include "ui/text_edit_state.hpp"

namespace kestrava::chat {
namespace {

bool shortcode_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '+' ||
           c == '-';
}

}  // namespace

CustomEmojiToken server_emoji_tokens(const Store& store, discord::model::Id channel_id) {
    // Holds the store by reference, so the store must outlive the function. Channel and server are
    // looked up at each call, so later changes are seen.
    return [&store, channel_id](std::string_view name) -> std::optional<std::string> {
        const auto channel = store.channels.find(channel_id);
        if (channel == store.channels.end() || !channel->second.guild_id) return std::nullopt;
        const auto guild = store.guilds.find(*channel->second.guild_id);
        if (guild == store.guilds.end()) return std::nullopt;
        for (const auto& emoji : guild->second.emojis) {
            if (!emoji.id || emoji.name != name || emoji.available == false) continue;
            return std::string(emoji.animated ? "<a:" : "<:") + std::string(name) + ":" + emoji.id->to_string() + ">";
        }
        return std::nullopt;
    };
}

std::optional<ShortcodeCompletion> complete_shortcode(std::string_view text, std::size_t caret,
                                                      const CustomEmojiToken& custom) {
    if (caret == 0) return std::nullopt;
    const std::size_t end = ui::byte_offset(text, caret);  // just after the closing colon
    if (end == 0 || end > text.size() || text[end - 1] != ':') return std::nullopt;
    std::size_t start = end - 1;
    while (start > 0 && shortcode_char(text[start - 1])) --start;
    // Refuses a name with no colon before it, and "::", whose name is empty.
    if (start == 0 || text[start - 1] != ':' || start == end - 1) return std::nullopt;
    const std::string_view name = text.substr(start, end - 1 - start);
    std::optional<std::string> emoji = emoji::from_shortcode(name);
    // Asked only when no Unicode emoji has the name, so Unicode wins when both do.
    if (!emoji && custom) emoji = custom(name);
    if (!emoji) return std::nullopt;
    const std::size_t open = start - 1;
    ShortcodeCompletion done;
    done.text.reserve(text.size());
    done.text.append(text.substr(0, open)).append(*emoji).append(text.substr(end));
    // Counted in characters, unlike the byte offsets above: "hi :cat:" with the caret at 8 and an
    // emoji of one character gives 8 - 5 + 1 = 4.
    done.caret = caret - ui::char_count(text.substr(open, end - open)) + ui::char_count(*emoji);
    return done;
}

}  // namespace kestrava::chat
