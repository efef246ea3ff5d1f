/*
 * Checks the placement and closing rules of the expression picker and the emoji pop-up as plain
 * functions of ids, rectangles and pass numbers, without drawing a window. The picker is tied to
 * the channel it was opened for, while the pop-up takes its channel from its target or from a
 * second, optional one.
 */
#include <gtest/gtest.h>

#include "hosts/expression_hosting.hpp"

namespace kestrava::hosts {
namespace {

TEST(PickerHosting, ClosesOffItsChannelOrForTheEmojiPopupAndHangsFromItsComposer) {
    EXPECT_FALSE(picker_must_close(5, 5, false));
    EXPECT_TRUE(picker_must_close(std::nullopt, 5, false));
    EXPECT_TRUE(picker_must_close(6, 5, false));
    EXPECT_TRUE(picker_must_close(5, 5, true)) << "a reaction pop-up takes over";

    // The anchor is the composer's right edge and top, here (900, 600). It counts only when the
    // composer belongs to the picker's channel 5; otherwise the stored point (1, 2) is used.
    const ComposerRect composer{5, {10, 600, 900, 660}};
    const Point stored{1, 2};
    const Point at_composer = picker_anchor(5, composer, stored);
    EXPECT_EQ(at_composer.x, 900);
    EXPECT_EQ(at_composer.y, 600);
    EXPECT_EQ(picker_anchor(6, composer, stored).x, 1) << "another channel's composer is not its anchor";
    EXPECT_EQ(picker_anchor(5, std::nullopt, stored).y, 2);
}

TEST(EmojiPopupHosting, ServesTheTargetsChannelAndThePollOnlyWhileItsDialogIsOpen) {
    EXPECT_EQ(emoji_popup_channel({0, 7}, 9), 7u);
    EXPECT_EQ(emoji_popup_channel({4, 7}, std::nullopt), 7u);
    // This target has no channel of its own and takes the second argument. The targets above
    // ignore it, and the last one gets no channel although both are given.
    EXPECT_EQ(emoji_popup_channel({3, std::nullopt}, 9), 9u);
    EXPECT_EQ(emoji_popup_channel({3, std::nullopt}, std::nullopt), std::nullopt) << "no server emoji asked for";
    EXPECT_EQ(emoji_popup_channel({1, 7}, 9), std::nullopt);
}

TEST(EmojiPopupHosting, AClickOutsideClosesFromTheSecondPassEscapeAtOnce) {
    const Rect popup{100, 100, 530, 540};
    // The click that opens the pop-up lies outside it, so it must not close it again. Opened in
    // pass 3, an outside click is ignored in passes 3 and 4 and closes in pass 5. Escape needs no
    // such delay.
    struct Case {
        const char* name;
        EmojiPopupCloseInput input;
        bool closes;
    } cases[] = {
        {"opening click", {.pass = 3, .opened_pass = 3, .clicked_at = Point{10, 10}}, false},
        {"next pass", {.pass = 4, .opened_pass = 3, .clicked_at = Point{10, 10}}, false},
        {"later outside", {.pass = 5, .opened_pass = 3, .clicked_at = Point{10, 10}}, true},
        {"later inside", {.pass = 5, .opened_pass = 3, .clicked_at = Point{200, 200}}, false},
        {"no click", {.pass = 9, .opened_pass = 3, .clicked_at = std::nullopt}, false},
        {"Escape in the opening pass", {.pass = 3, .opened_pass = 3, .clicked_at = std::nullopt, .escape = true}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(emoji_popup_closes(popup, c.input), c.closes) << c.name;
}

}  // namespace
}  // namespace kestrava::hosts
