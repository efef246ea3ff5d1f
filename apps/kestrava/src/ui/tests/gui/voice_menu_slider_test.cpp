// The voice menus' bare sliders in a caller's rectangle, driven by the pointer
// in a hidden window: where a press puts the value, what the frame reports,
// and the value bubble standing 14 above the rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "style/theme.hpp"
#include "ui/drawn_text.hpp"
#include "ui/tests/gui/gui_fixture.hpp"
#include "ui/text.hpp"
#include "ui/voice_menu_rows.hpp"

namespace kestrava::ui {
namespace {

// The vertical middle of each text drawn, by its text.
std::map<std::string, float>& drawn_middles() {
    static std::map<std::string, float> seen;
    return seen;
}
void note(const Galley& galley, float, float y) {
    drawn_middles()[galley.job->text] = y + (galley.rect.min.y + galley.rect.max.y) / 2;
}

TEST(VoiceMenuBareSliders, APressSetsTheValueInTheRectangleAndTheBubbleStandsAboveIt) {
    test::GuiFrame gui(400, 200);
    const style::Theme theme = style::Theme::from_name("dark");
    set_drawn_galley_observer(&note);
    struct Case {
        bool decibels;
        float x, value;
        const char* bubble;
    };
    // The rectangle from x 100 to 300: the knob travels from 105 to 295.
    for (const Case& c : {Case{false, 90, 0, "0%"}, Case{false, 200, 50, "50%"}, Case{false, 320, 100, "100%"},
                          Case{true, 105, 0, "-70 dB"}, Case{true, 295, 70, "0 dB"}}) {
        float value = c.decibels ? 35.0f : 20.0f;
        bool changed = false, released = false;
        const auto draw = [&] {
            const auto out = c.decibels ? voice_menu::db_slider(theme, "bare", {100, 60}, {300, 84}, value, 70)
                                        : voice_menu::slider(theme, "bare", {100, 60}, {300, 84}, value, 100);
            changed = changed || out.changed;
            released = released || out.released;
        };
        const float x = std::max(101.0f, std::min(299.0f, c.x));  // the press lands on the strip,
        gui.pointer({x, 72}, false);
        gui.frame(draw);
        gui.pointer({x, 72}, true);
        gui.frame(draw);
        gui.pointer({c.x, 72}, true);  // then drags to c.x, past an end for some
        drawn_middles().clear();
        gui.frame(draw);
        ASSERT_TRUE(drawn_middles().contains(c.bubble)) << c.bubble;
        EXPECT_NEAR(drawn_middles()[c.bubble], 60 - 14, 1.5f) << "centred 14 above the top";
        EXPECT_FALSE(released) << "still held";
        gui.pointer({c.x, 72}, false);
        gui.frame(draw);
        EXPECT_EQ(value, c.value) << c.x;
        EXPECT_TRUE(changed) << c.x;
        EXPECT_TRUE(released) << c.x;
        gui.pointer({10, 190}, false);
        gui.frame(draw);
    }
    set_drawn_galley_observer(nullptr);
}

}  // namespace
}  // namespace kestrava::ui
