/*
 * Drives the picker's open, switch and close functions against a fake shell, then checks the pure
 * functions for automatic closing and for geometry. The picker is an optional that the functions
 * fill and empty, and the fake shell records most of their requests as strings, so a test can
 * compare both the requests and their order. Time is a pass counter that the tests set by hand;
 * opening and focus rules are counted in passes from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picker/emoji_tab.hpp"
#include "picker/picker_state.hpp"

namespace kestrava::ui::expression {
namespace {

// Records what the picker asked of the shell.
struct FakePickerHost final : PickerHost {
    // Not zero, so a pass copied from the host can be told from a field left at zero.
    std::uint64_t current_pass = 10;
    bool reaction_open = false;
    std::vector<std::string> calls;

    std::uint64_t pass() const override { return current_pass; }
    void install_poster_loader() override {}
    bool reaction_picker_open() const override { return reaction_open; }
    void close_reaction_picker() override {
        reaction_open = false;
        calls.push_back("close reaction");
    }
    void load_trending_gifs(std::uint64_t channel) override { calls.push_back("trending " + std::to_string(channel)); }
    void refresh_frecency() override { calls.push_back("frecency"); }
    void load_recent_stickers_once() override { calls.push_back("recent stickers"); }
    // Recorded because the order of clean-up and loading matters to the tests; the two empty
    // overrides are not observed by them.
    void forget_images() override { calls.push_back("forget images"); }
    void clear_animated_image() override {}
    void clear_section_memory() override { calls.push_back("clear sections"); }
};

struct Picker : ::testing::Test {
    // Empty means closed. GoogleTest builds a new fixture for each test, so every test starts with
    // a closed picker and no recorded calls.
    std::optional<PickerState> picker;
    FakePickerHost host;
    void press(std::uint64_t channel, PickerTab tab) { toggle_picker(picker, host, channel, tab, 500, 400); }
};

TEST_F(Picker, SameButtonTwiceOpensThenCloses) {
    press(7, PickerTab::Gifs);
    ASSERT_TRUE(picker);
    // The whole list is compared, so an extra or reordered request on opening fails too.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"trending 7", "frecency"}));
    press(7, PickerTab::Gifs);
    EXPECT_FALSE(picker);
    EXPECT_EQ(host.calls.back(), "clear sections");
}

TEST_F(Picker, SwitchingTabsKeepsEachSearchTextAndMovesTheFocusPass) {
    press(7, PickerTab::Emoji);
    picker->emoji_search = "cat";
    // Moving the counter from 10 to 30 separates the two stamps: switching renews the focus pass,
    // while the opening pass stays at 10 because the picker was not reopened.
    host.current_pass = 30;
    press(7, PickerTab::Stickers);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->tab, PickerTab::Stickers);
    EXPECT_EQ(picker->focus_pass, 30u);
    EXPECT_EQ(picker->opened_pass, 10u);
    picker->sticker_search = "dog";
    press(7, PickerTab::Emoji);
    EXPECT_EQ(picker->emoji_search, "cat");
    EXPECT_EQ(picker->sticker_search, "dog");

    // Unlike the composer's button, which closes the picker when its own tab is showing, the
    // header's switch must leave it open.
    switch_tab(picker, host, PickerTab::Emoji);  // the shown tab picked in the header: nothing
    EXPECT_TRUE(picker);
}

TEST_F(Picker, LeavingTheGifTabForgetsItsImages) {
    press(7, PickerTab::Gifs);
    // Drops the requests made by opening, so that the comparison below covers the switch alone.
    host.calls.clear();
    press(7, PickerTab::Stickers);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"forget images", "recent stickers", "frecency"}));
}

TEST_F(Picker, AnotherChannelsButtonOpensAFreshPickerAndClosesAReactionPicker) {
    press(7, PickerTab::Emoji);
    picker->emoji_search = "cat";
    host.reaction_open = true;
    press(8, PickerTab::Emoji);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->target, 8u);
    // Search text survives a change of tab but not a change of channel, since the picker is built
    // anew for the new target.
    EXPECT_TRUE(picker->emoji_search.empty());
    EXPECT_FALSE(host.reaction_open);
}

TEST_F(Picker, ClosingWhileAReactionPickerIsOpenKeepsTheSectionMemory) {
    press(7, PickerTab::Emoji);
    host.reaction_open = true;
    host.calls.clear();
    close_picker(picker, host);
    // The section memory is not cleared while the reaction picker is open; compare the ordinary
    // close above, which ends with clearing it.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"forget images"}));
}

TEST(PickerAutoClose, PressesInTheFirstTwoPassesAndOnTheButtonsNeverClose) {
    // Opened at pass 100, the picker ignores outside presses at 100 and 101 and reacts from 102
    // on. Escape is exempt from that delay.
    PickerState picker;
    picker.opened_pass = 100;
    const Rect popup{100, 100, 400, 400};
    const Rect buttons{450, 450, 500, 480};
    struct Case {
        std::uint64_t pass;
        std::optional<Point> press;
        bool escape;
        // Empty when there is no button area to spare; the same press at 460, 460 then counts as
        // outside and closes.
        std::optional<Rect> buttons;
        bool closes;
    };
    const Case cases[] = {
        {100, Point{10, 10}, false, buttons, false},  // the opening click
        {101, Point{10, 10}, false, buttons, false},
        {102, Point{10, 10}, false, buttons, true},
        {102, Point{200, 200}, false, buttons, false},  // inside the pop-up
        {102, Point{460, 460}, false, buttons, false},  // on the composer's buttons
        {102, Point{460, 460}, false, std::nullopt, true},
        {102, std::nullopt, false, buttons, false},
        {100, std::nullopt, true, buttons, true},  // Escape at once
    };
    for (const Case& c : cases) {
        const CloseInput input{.pass = c.pass, .pressed_at = c.press, .escape = c.escape, .expression_buttons = c.buttons};
        EXPECT_EQ(closes_automatically(picker, popup, input), c.closes) << c.pass;
    }
}

TEST(PickerPlacement, HangsFromTheAnchorWithinTheScreen) {
    const Rect wide{0, 0, 1200, 900};
    // The right edge sits on the anchor and the bottom 8 above it: 800 - 8 = 792, which puts the
    // top at 306 and the left at 502.
    const Rect r = popup_rect(wide, {1000, 800});
    EXPECT_FLOAT_EQ(r.right, 1000);
    EXPECT_FLOAT_EQ(r.right - r.left, 498);
    EXPECT_FLOAT_EQ(r.bottom - r.top, 486);
    EXPECT_FLOAT_EQ(r.bottom, 792);

    // The width gives way to the screen, 500 - 16 = 484, but the height stops shrinking at 280
    // even though the anchor is just 200 from the top.
    const Rect small = popup_rect({0, 0, 500, 900}, {480, 200});
    EXPECT_FLOAT_EQ(small.right - small.left, 484);
    EXPECT_FLOAT_EQ(small.bottom - small.top, 280);  // less than 296 above the anchor

    PickerState picker;
    picker.focus_pass = 5;
    // Focus is wanted still one pass after the stamp, and no longer two passes after it.
    EXPECT_TRUE(wants_focus(picker, 6));
    EXPECT_FALSE(wants_focus(picker, 7));
}

TEST(ReactionPicker, RectanglesOfThePopUp) {
    // The footer ends one point inside the pop-up: 100 + 430 - 1 = 529 and 50 + 440 - 1 = 489. The
    // search box is inset by 16, and the body starts 13 below it.
    const EmojiGridRects r = reaction_picker_rects({100, 50}, {430, 440});
    EXPECT_EQ(r.search.left, 116);
    EXPECT_EQ(r.search.bottom, 106);
    EXPECT_EQ(r.body.top, 119);
    EXPECT_EQ(r.body.bottom, 442);
    EXPECT_EQ(r.footer.right, 529);
    EXPECT_EQ(r.footer.bottom, 489);
}

}  // namespace
}  // namespace kestrava::ui::expression
