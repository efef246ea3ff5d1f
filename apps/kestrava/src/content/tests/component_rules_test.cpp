/*
 * Pins down the rules that decide how message components look and behave: busy and inactive
 * states, colours, widths, popup placement and the loading animation. The functions are called
 * directly with hand-built components, with no host or drawing involved. Expected sizes are
 * written as plain numbers, so changing a layout constant means working them out again here.
 */
#include "content/component_rules.hpp"

#include <gtest/gtest.h>

namespace kestrava::content {
namespace {

using discord::model::Component;
using discord::model::SelectOption;

// The style is optional so that a button without one can be built too.
Component button(std::optional<std::uint8_t> style, bool disabled = false) {
    Component c;
    c.type = component_type::button;
    c.style = style;
    c.disabled = disabled;
    return c;
}

// The message is compared first and the custom id second. Only the pressed component shows as
// loading, the others of its message are blocked, and other messages stay free.
TEST(Components, BusyStatesWhileAnInteractionWaits) {
    const std::optional<PendingInteraction> pending = PendingInteraction{Id{1}, "n", "go", {}};
    EXPECT_EQ(busy_state(std::nullopt, Id{1}, "go"), Busy::free);
    EXPECT_EQ(busy_state(pending, Id{2}, "go"), Busy::free);
    EXPECT_EQ(busy_state(pending, Id{1}, "go"), Busy::loading);
    EXPECT_EQ(busy_state(pending, Id{1}, "other"), Busy::blocked);

    struct Case {
        Component component;
        Busy busy;
        bool inactive;
    };
    const std::vector<Case> cases = {
        {button(1), Busy::free, false},
        {button(std::nullopt), Busy::blocked, true},
        {button(1), Busy::loading, true},
        {button(kLinkStyle), Busy::blocked, false},  // links stay live
        {button(kLinkStyle, true), Busy::free, true},
    };
    // A link ignores the blocked state but still obeys its own disabled flag, even when nothing is
    // pending.
    for (const auto& c : cases) EXPECT_EQ(button_inactive(c.component, c.busy), c.inactive);
}

TEST(Components, ButtonLooksFadeWhenInactive) {
    // Fading scales the colour channels along with alpha, as premultiplied colours need: white
    // text goes from 255 to 128 in all four.
    const auto primary = button_look(1, false, kInactiveOpacity, Color32::white());
    EXPECT_EQ(primary.fill, (Color32{98, 41, 16, 128}));
    EXPECT_EQ(primary.text, (Color32{128, 128, 128, 128}));
    EXPECT_EQ(button_look(9, true, 1, Color32::white()).fill, (Color32{32, 30, 29, 51}));  // unknown styles look like links
    // A grey button's text is the theme's: dark on a light theme, whose page shows through its fill.
    const Color32 dark_text = Color32::from_rgb(0x06, 0x06, 0x07);
    EXPECT_EQ(button_look(2, false, 1, dark_text).text, dark_text);

    EXPECT_FLOAT_EQ(button_width(10, true, false, 1), 60);
    EXPECT_FLOAT_EQ(button_width(0, false, true, 2), 44);
    // A fractional input of 50.2 still gives a whole width.
    EXPECT_FLOAT_EQ(button_width(50.2f, true, true, kLinkStyle), 118);
}

TEST(Components, SelectTextAndPopup) {
    Component select;
    select.type = component_type::string_select;
    EXPECT_EQ(select_text(select).text, "Make a selection");
    select.placeholder = "";
    EXPECT_EQ(select_text(select).text, "");  // an empty placeholder stays empty
    // Both options are marked as default; the label of the first is shown, as a real choice and
    // not as muted placeholder text.
    select.options = {SelectOption{"A", "a", {}, {}, true}, SelectOption{"B", "b", {}, {}, true}};
    EXPECT_EQ(select_text(select).text, "A");
    EXPECT_FALSE(select_text(select).muted);

    Component empty;
    // The heights fit 40 per row plus 2, with an empty list taking one row: 42, then 82 for two
    // options. Fifteen rows would pass the maximum and are cut to it.
    EXPECT_FLOAT_EQ(select_popup_height(empty), 42);
    EXPECT_FLOAT_EQ(select_popup_height(select), 82);
    select.options.assign(15, SelectOption{"x", "x", {}, {}, false});
    EXPECT_FLOAT_EQ(select_popup_height(select), kSelectPopupMaxHeight);

    const Rect box{{0, 100}, {400, 140}};
    // Below the box the popup starts at 140 + 8 = 148 and ends at 230. That fits a height of 1000
    // but not 200, so the second call puts it above, at 10.
    EXPECT_FLOAT_EQ(select_popup_top(box, 82, 1000), 148);
    EXPECT_FLOAT_EQ(select_popup_top(box, 82, 200), 100 - 8 - 82);
}

TEST(Components, Sizes) {
    Component thumbnail;
    thumbnail.type = component_type::thumbnail;
    Component accessory_button = button(1);
    // A thumbnail takes 101 of the 400. Taking the same from 200 would leave 99, yet the text gets
    // 120, so narrow sections do not shrink that far. At 800 the text stops at 560, or 420 beside
    // a button.
    EXPECT_FLOAT_EQ(section_text_width(400, &thumbnail), 299);
    EXPECT_FLOAT_EQ(section_text_width(200, &thumbnail), 120);
    EXPECT_FLOAT_EQ(section_text_width(800, &accessory_button), 420);
    EXPECT_FLOAT_EQ(section_text_width(800, nullptr), 560);
    EXPECT_FLOAT_EQ(separator_gap(2), 16);
    EXPECT_FLOAT_EQ(separator_gap(std::nullopt), 8);
    EXPECT_FLOAT_EQ(separator_gap(1), 8);

    discord::model::UnfurledMedia unknown;
    // Media of unknown size gets a fixed box. A known size is scaled to the width of 520 with its
    // ratio kept: 2000 by 1000 becomes 520 by 260, though 1000 is available.
    EXPECT_EQ(single_gallery_size(unknown, 1000), (Size{520, 300}));
    unknown.width = 2000;
    unknown.height = 1000;
    EXPECT_EQ(single_gallery_size(unknown, 1000), (Size{520, 260}));

    EXPECT_EQ(component_file_name("https://cdn/x/report.pdf"), "report.pdf");
    EXPECT_EQ(component_file_name("noslash"), "file");

    const Dot rest = loading_dot(0.0, 0);
    EXPECT_FLOAT_EQ(rest.radius, 2.5f);
    EXPECT_FLOAT_EQ(rest.fade, 0.35f);
    // A phase of 0.3 at 0.42 s means one cycle lasts 1.4 s. The division is not exact, hence the
    // tolerance.
    const Dot peak = loading_dot(0.42, 0);  // p = 0.3: the top of the swell
    EXPECT_NEAR(peak.radius, 3.3f, 1e-4);
}

}  // namespace
}  // namespace kestrava::content
