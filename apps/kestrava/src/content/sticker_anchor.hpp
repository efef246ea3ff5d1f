#pragma once
// Where the message view last drew the sticker whose pop-up is open, and in
// which GUI pass: the pop-up follows it while it stays on screen.

#include <cstdint>

#include "content/chat_action.hpp"
#include "ui/memory.hpp"

namespace kestrava::content {

struct StickerAnchor {
    Id sticker;
    Id message;
    Rect rect;
    std::uint64_t pass = 0;
};

inline constexpr ui::Id kStickerAnchorId = 0x5354434b;  // "STCK"

// The anchor to place the pop-up at this pass: the freshly drawn rectangle
// (this pass or the one before); else the opening rectangle while the pop-up
// is at most two passes old; none once the sticker is gone (it closes).
inline std::optional<Rect> sticker_popup_anchor(const StickerAnchor* drawn, const StickerPopup& popup,
                                                std::uint64_t opened_pass, std::uint64_t pass) {
    if (drawn && drawn->sticker == popup.sticker_id && drawn->message == popup.message_id && drawn->pass + 1 >= pass)
        return drawn->rect;
    if (pass > opened_pass + 2) return std::nullopt;
    return popup.anchor;
}

}  // namespace kestrava::content
