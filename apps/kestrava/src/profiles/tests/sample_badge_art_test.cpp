/*
 * Checks the built-in sample badge pictures by following the path a badge takes: name to icon
 * address, address to SVG text, and text to pixels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "profiles/sample_badge_art.hpp"
#include "ui/svg_image.hpp"

namespace {

using kestrava::profiles::sample_badge_icon;
using kestrava::profiles::sample_badge_svg;

// Every sample badge's picture draws, with colour in its middle.
TEST(SampleBadgeArt, EachSampleIconDraws) {
    for (const std::string_view name :
         {"staff", "zovar", "quester", "early-tester", "bug-hunter", "booster", "orbs", "night-owl"}) {
        const std::string_view svg = sample_badge_svg(sample_badge_icon(name));
        ASSERT_FALSE(svg.empty()) << name;
        const auto image = kestrava::ui::rasterise_svg(
            std::span(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()), 32, 32);
        ASSERT_TRUE(image) << name << ": " << image.error();
        // The picture is 32 by 32 with four bytes a pixel, so the alpha of pixel (16, 16) is at
        // (16 * 32 + 16) * 4 + 3 = 2115.
        EXPECT_GT(image->rgba[(16 * 32 + 16) * 4 + 3], 200) << name << " is opaque in its middle";
    }
}

// Scheme, name and ending must all match: a known name with .png or on an https address gives no
// picture.
TEST(SampleBadgeArt, OtherAddressesHaveNone) {
    for (const std::string_view uri : {"bytes://sample-badge-unknown.svg", "bytes://sample-badge-staff.png",
                                       "https://cdn.example/sample-badge-staff.svg", "bytes://sample-badge-.svg", ""})
        EXPECT_TRUE(sample_badge_svg(uri).empty()) << uri;
}

}  // namespace
