// The voice menus' level meter and slider arithmetic.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/voice_menu_rows.hpp"

namespace {

using kestrava::ui::voice_menu::MeterBars;
using kestrava::ui::voice_menu::meter_bars;
using kestrava::ui::voice_menu::slider_value_at;

TEST(VoiceMenuRows, TheMeterLightsBarsFromMinus70To0AndBrightensFromTheThreshold) {
    struct Case {
        float width, level, sensitivity;
        MeterBars bars;
    };
    const Case cases[] = {
        {190, -100, -55, {48, 0, 10}},           // a 206-point row: no bar lit below -70 dB
        {190, 0, -70, {48, 48, 0}},              // all lit, every one bright
        {190, 12, 5, {48, 48, 48}},              // beyond 0 dB counts as 0 dB
        {190, -35, -35, {48, 24, 24}},
        {190, std::nanf(""), -55, {48, 0, 10}},  // no number: nothing lit
        {1, -10, -10, {0, 0, 0}},                // too narrow for a bar
    };
    for (const auto& c : cases)
        EXPECT_EQ(meter_bars(c.width, c.level, c.sensitivity), c.bars) << c.width << " " << c.level;
}

TEST(VoiceMenuRows, ASliderStopsAtItsEndsAndStepsInWholeNumbers) {
    EXPECT_EQ(slider_value_at(-40, 13, 213, 200), 0) << "past the left end";
    EXPECT_EQ(slider_value_at(500, 13, 213, 200), 200) << "past the right end";
    EXPECT_EQ(slider_value_at(113, 13, 213, 200), 100) << "the middle of a 200 slider";
    EXPECT_EQ(slider_value_at(112, 13, 213, 100), 50) << "49.5 rounds up";
    EXPECT_EQ(slider_value_at(50, 50, 50, 100), 0) << "no track to travel";
}

}  // namespace
