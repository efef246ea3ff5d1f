/*
 * Answers the frame's questions about the picker and the emoji pop-up from the arguments alone,
 * with no state kept between calls.
 */
#include "hosts/expression_hosting.hpp"

namespace kestrava::hosts {

bool picker_must_close(std::optional<std::uint64_t> shown_channel, std::uint64_t picker_channel,
                       bool emoji_popup_open) {
    return !shown_channel || *shown_channel != picker_channel || emoji_popup_open;
}

Point picker_anchor(std::uint64_t picker_channel, const std::optional<ComposerRect>& composer, Point stored) {
    if (composer && composer->channel == picker_channel) return {composer->rect.right, composer->rect.top};
    return stored;
}

std::optional<std::uint64_t> emoji_popup_channel(const EmojiPopupTarget& target,
                                                 std::optional<std::uint64_t> poll_dialog_channel) {
    // Kind 3 ignores the target's own channel; kind 1 and unknown kinds offer none.
    switch (target.kind) {
        case 0:
        case 2:
        case 4: return target.channel;
        case 3: return poll_dialog_channel;
        default: return std::nullopt;
    }
}

bool emoji_popup_closes(Rect popup, const EmojiPopupCloseInput& input) {
    if (input.escape) return true;
    // Opened in pass 10, the pop-up ignores clicks through pass 11, so the click that opened it
    // can't close it.
    if (input.pass <= input.opened_pass + 1 || !input.clicked_at) return false;
    return !popup.contains(*input.clicked_at);
}

}  // namespace kestrava::hosts
