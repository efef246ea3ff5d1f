/*
 * Runs sticker_popup_anchor over a table of pass numbers to check which place an open pop-up gets:
 * the sticker's drawn rectangle, the place stored at opening, or none.
 */
#include <gtest/gtest.h>

#include "content/sticker_anchor.hpp"

namespace kestrava::content {
namespace {

TEST(StickerAnchor, FollowsTheDrawnStickerElseKeepsTheOpeningPlaceForTwoPasses) {
    StickerPopup popup;
    popup.sticker_id = Id(5);
    popup.message_id = Id(9);
    popup.anchor = {{10, 10}, {170, 170}};
    const Rect moved{{10, 300}, {170, 460}};
    const StickerAnchor drawn{Id(5), Id(9), moved, 20};
    const StickerAnchor other{Id(6), Id(9), moved, 20};
    struct Case {
        const char* name;
        const StickerAnchor* drawn;
        std::uint64_t opened, pass;
        std::optional<Rect> expected;
    };
    // A drawn place holds for a difference of 0 or 1 pass (21 - 20), the opening place for up to 2
    // (22 - 20). The fourth case shares the message but not the sticker, so its rectangle is
    // ignored.
    const Case cases[] = {
        {"drawn this pass", &drawn, 1, 20, moved},
        {"drawn the pass before", &drawn, 1, 21, moved},
        {"not drawn for two passes", &drawn, 1, 22, std::nullopt},
        {"another sticker drawn", &other, 19, 20, popup.anchor},
        {"just opened, not drawn yet", nullptr, 20, 22, popup.anchor},
        {"opened three passes ago, never drawn", nullptr, 20, 23, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sticker_popup_anchor(c.drawn, popup, c.opened, c.pass), c.expected) << c.name;
}

}  // namespace
}  // namespace kestrava::content
