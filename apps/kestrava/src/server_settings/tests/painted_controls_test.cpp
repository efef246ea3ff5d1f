// The controls the pages paint themselves: the stepped slider's steps and
// labels, the colour picker's colour arithmetic and the formatting glyphs.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "server_settings/colour_picker.hpp"
#include "server_settings/format_glyphs.hpp"
#include "server_settings/stepped_slider.hpp"

namespace {

namespace ss = kestrava::server_settings;

// 12 lies 4 from both 8 and 16 and takes the earlier, while 13 is nearer to 16. Values outside the
// list go to its nearest end, so 4000 sits on the last knob.
TEST(SteppedSlider, TheKnobSitsAtTheNearestValueTheEarlierOnATie) {
    const std::vector<std::uint32_t> values{8, 16, 24, 64};
    struct Case {
        std::uint32_t current;
        std::size_t index;
    };
    for (const Case& c : {Case{8, 0}, Case{0, 0}, Case{12, 0}, Case{13, 1}, Case{20, 1}, Case{21, 2}, Case{64, 3},
                          Case{4000, 3}})
        EXPECT_EQ(ss::nearest_step(values, c.current), c.index) << c.current;
    EXPECT_EQ(ss::nearest_step(std::vector<std::uint32_t>{5}, 99), 0u) << "one value: always its knob";
    // An empty list also gives 0, which is not a valid index into it: a caller has to check for
    // emptiness before reading the value.
    EXPECT_EQ(ss::nearest_step({}, 7), 0u);
}

// Both ends of a range belong to it, hence 64 - 8 + 1 = 57 values; a range with its ends swapped
// is empty.
TEST(SteppedSlider, StepsLabelsAndTheCurrentLabelInsideTheTrack) {
    const auto bitrates = ss::range_list(8, 64);
    ASSERT_EQ(bitrates.size(), 57u) << "a stage channel offers 8 to 64 kbps";
    EXPECT_EQ(bitrates.front(), 8u);
    EXPECT_EQ(bitrates.back(), 64u);
    EXPECT_EQ(ss::range_list(0, 99).size(), 100u);
    EXPECT_TRUE(ss::range_list(9, 8).empty());
    EXPECT_EQ(ss::user_limit_label(0), "∞") << "no limit";
    EXPECT_EQ(ss::user_limit_label(12), "12 users");
    EXPECT_EQ(ss::bitrate_label(96), "96kbps");
    // The arguments are the knob's x and the track's two ends. The label is held between 100 + 24
    // and 500 - 24, so it stops there while the knob goes on to the end.
    EXPECT_EQ(ss::current_label_x(100, 100, 500), 124) << "kept 24 inside the left end";
    EXPECT_EQ(ss::current_label_x(500, 100, 500), 476) << "and the right";
    EXPECT_EQ(ss::current_label_x(300, 100, 500), 300) << "else over the knob";
}

// The pick keeps hue, saturation and brightness as fractions. Converting there and back has to
// round to the same byte for each channel, or merely opening the picker would alter the colour.
TEST(ColourPick, ColoursGoThroughThePickUnchanged) {
    for (const std::uint32_t rgb : {0x1ABC9Cu, 0x2ECC71u, 0x99AAB5u, 0xE91E63u, 0x546E7Au, 0xFFFFFFu, 0x000000u, 0x010203u,
                                    0xFF0000u, 0x7F7F7Fu, 0xFEDCBAu})
        EXPECT_EQ(ss::rgb_of(ss::pick_of(rgb)), rgb) << std::hex << rgb;
}

TEST(ColourPick, TheSquareAndTheHueBarPickTheirColours) {
    ss::ColourPick pick;
    ss::pick_hue(pick, 0);
    // In the square x runs from white to the pure hue and y runs downward to black, both from 0 to
    // 1.
    ss::pick_in_square(pick, 1, 0);
    EXPECT_EQ(ss::rgb_of(pick), 0xFF0000u) << "top right: the pure hue";
    ss::pick_in_square(pick, 0, 0);
    EXPECT_EQ(ss::rgb_of(pick), 0xFFFFFFu) << "top left: white";
    // A drag may leave the square: y is held to 1 here, and the 2 and -1 below to 1 and 0.
    ss::pick_in_square(pick, 0.5f, 1.5f);
    EXPECT_EQ(ss::rgb_of(pick), 0x000000u) << "below the square: black";
    ss::pick_hue(pick, 1.0f / 3);
    ss::pick_in_square(pick, 2, -1);
    EXPECT_EQ(ss::rgb_of(pick), 0x00FF00u) << "a third down the bar: green";
    // Moving along the bar changes the hue and leaves the place in the square, so the full colour
    // stays full. Hue 1 wraps round to hue 0.
    ss::pick_hue(pick, 1);
    EXPECT_EQ(ss::rgb_of(pick), 0xFF0000u) << "the bar's end is red again";
}

// If a grey reset the hue to 0, the square would jump to red while the user drags along its left
// edge.
TEST(ColourPick, FollowingAGreyKeepsTheHue) {
    ss::ColourPick pick = ss::pick_of(0x3498DB);
    const float hue = pick.hue;
    ss::follow_colour(pick, 0x808080);
    EXPECT_EQ(pick.hue, hue) << "grey has no hue of its own";
    EXPECT_EQ(ss::rgb_of(pick), 0x808080u);
    ss::follow_colour(pick, 0xE67E22);
    EXPECT_EQ(ss::rgb_of(pick), 0xE67E22u) << "a preset chosen elsewhere moves the picker";
}

TEST(FormatGlyphs, StrokesOfItalicAndCode) {
    const ImVec2 centre{100, 50};
    // Glyphs come as line strokes in screen coordinates round the given centre, so the stem runs
    // from 2.5 right of x = 100 to 2.5 left of it.
    const auto italic = ss::format_glyph_strokes(ss::FormatKind::italic, centre);
    ASSERT_EQ(italic.size(), 3u) << "a slanted stem and two serifs";
    EXPECT_EQ(italic[0].from.x, 102.5f);
    EXPECT_EQ(italic[0].to.x, 97.5f) << "the stem leans right at the top";
    const auto code = ss::format_glyph_strokes(ss::FormatKind::code, centre);
    ASSERT_EQ(code.size(), 4u);
    // Strokes 0 and 1 form the left chevron, 2 and 3 the right one in the same order. A pair
    // therefore has opposite distances from the centre and the same height.
    for (std::size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(code[n].from.x - centre.x, centre.x - code[n + 2].from.x) << "the right chevron mirrors the left";
        EXPECT_EQ(code[n].from.y, code[n + 2].from.y);
        EXPECT_EQ(code[n].to.x - centre.x, centre.x - code[n + 2].to.x);
    }
    EXPECT_TRUE(ss::format_glyph_strokes(ss::FormatKind::bold, centre).empty()) << "bold is its letter alone";
    EXPECT_TRUE(ss::format_glyph_strokes(static_cast<ss::FormatKind>(7), centre).empty()) << "an unknown kind paints as bold";
    EXPECT_EQ(ss::format_glyph_strokes(ss::FormatKind::underline, centre).size(), 1u);
}

}  // namespace
