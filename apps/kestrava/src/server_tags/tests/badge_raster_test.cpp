// Badge pictures: palettes from the server's colours, the coded grid, the
// scaling by area, texture names, and the 41 designs against the sheets a
// person has checked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "server_tags/badge_art.hpp"
#include "server_tags/badge_raster.hpp"
#include "support/png_file.hpp"
#include "ui/image_codec.hpp"

namespace {

namespace tags = kestrava::server_tags;
using tags::Cell;

// A pair {a, b} stands for the share b / (a + b): {3, 1} is 1/4 = 0.25, {5, 1} is 1/6, {10, 1} is
// 1/11. The comparison is exact, so a rounded share such as 0.33333 must come back as the whole
// numbers 2 and 1, not as something close to them.
TEST(BadgePalette, SharesSnapToFractions) {
    struct Case {
        double t;
        std::pair<double, double> weights;
    };
    const Case cases[] = {{0.25, {3, 1}}, {0.16667, {5, 1}}, {0.4, {3, 2}}, {0.33333, {2, 1}}, {0.3, {7, 3}}, {0.09091, {10, 1}}};
    for (const auto& c : cases) EXPECT_EQ(tags::luminance_weights(c.t), c.weights) << c.t;
    // The two unsnapped weights add up to 1, while snapped ones add up to the fraction's
    // denominator. Whoever averages with them has to divide by their sum, which holds for both.
    const auto [wl, wy] = tags::luminance_weights(0.123);
    EXPECT_DOUBLE_EQ(wl, 1 - 0.123) << "no simple fraction: the share as it is";
    EXPECT_DOUBLE_EQ(wy, 0.123);
}

TEST(BadgePalette, TheSwordWithoutColoursUsesItsFallbacks) {
    const auto& sword = tags::kTagBadges[0];
    const auto palette = tags::badge_palette(sword.palette, std::nullopt, std::nullopt, sword.colours);
    // The two equal entries at the end both stay: pixels name a palette entry by its position, so
    // merging duplicates would shift the letters of a design.
    const std::vector<Cell> expected{{0xD1, 0xCD, 0xD5, 255}, {0xFF, 0xE3, 0x61, 255}, {0, 0, 0, 255}, {0x84, 0x7D, 0x8B, 255},
                                     {0xFF, 0xB8, 0x4B, 255}, {0xF0, 0xF0, 0xF0, 255}, {0xF0, 0xF0, 0xF0, 255}};
    EXPECT_EQ(palette, expected);
}

// An entry reads kind, target, share, fallback. Here the fallbacks are the opposite of the
// expected colours (ffffff where black is due, 000000 where white is), so a palette that wrongly
// took the fallback would fail.
TEST(BadgePalette, DerivedMixedAndMalformedEntries) {
    // A target of exactly 0 or 1: black or white without a search.
    EXPECT_EQ(tags::badge_palette("p:0:0:ffffff,p:1:0:000000", 0x336699, std::nullopt, 1),
              (std::vector<Cell>{{0, 0, 0, 255}, {255, 255, 255, 255}}));
    // The found colour's luminance meets the target.
    const auto moved = tags::badge_palette("p:0.4:0.2:000000", 0x3366CC, std::nullopt, 1).at(0);
    const double y = tags::relative_luminance(0x33, 0x66, 0xCC);
    // The share 0.2 snaps to the weights 4 and 1, so the wanted luminance is four parts target 0.4
    // and one part the given colour's own, over 5. The tolerance leaves room for channels that
    // hold only whole steps of 1/255.
    EXPECT_NEAR(tags::relative_luminance(moved[0], moved[1], moved[2]), (4 * 0.4 + y) / 5, 0.004);
    // A one-colour design takes no secondary colour.
    EXPECT_EQ(tags::badge_palette("s:0.5:0.25:112233", std::nullopt, 0xFF0000, 1).at(0), (Cell{0x11, 0x22, 0x33, 255}));
    // The first two numbers of an m entry are positions in this same palette: m:0:1:0.5 mixes
    // entry 0 (black) with entry 1 (white), and 127.5 rounds up to 128. Bad entries still take up
    // their place, so the ones after them keep their positions.
    const auto mixes = tags::badge_palette("000000,ffffff,m:0:1:0.5,m:x:1:0.5,q:1:2:3,zz,+ff00ff", std::nullopt, std::nullopt, 1);
    EXPECT_EQ(mixes[2], (Cell{128, 128, 128, 255}));
    EXPECT_EQ(mixes[3], (Cell{255, 255, 255, 128})) << "no first colour: the second at alpha t";
    EXPECT_EQ(mixes[4], (Cell{0, 0, 0, 0})) << "an unknown entry is clear";
    EXPECT_EQ(mixes[5], (Cell{0, 0, 0, 255})) << "an unreadable colour is black";
    // A leading plus sign is accepted and does not make the colour unreadable.
    EXPECT_EQ(mixes[6], (Cell{255, 0, 255, 255}));
}

TEST(BadgeGrid, RunsAndTheirEnds) {
    const std::vector<Cell> palette{{1, 2, 3, 255}, {4, 5, 6, 255}};
    // Traced: 3a fills cells 0 to 2, the dot cell 3, 0b cell 4, 1b cell 5, c cell 6, and 300a
    // starts at cell 7. That makes 307 cells, of which the last 51 are dropped.
    const auto grid = tags::decode_pixels("3a.0b1bc300a", palette);
    EXPECT_EQ(grid[0], palette[0]);
    EXPECT_EQ(grid[2], palette[0]);
    EXPECT_EQ(grid[3][3], 0) << ". is clear";
    EXPECT_EQ(grid[4], palette[1]) << "a count of 0 is one cell";
    EXPECT_EQ(grid[5], palette[1]);
    EXPECT_EQ(grid[6][3], 0) << "a colour the palette lacks is clear";
    EXPECT_EQ(grid[255], palette[0]) << "cells beyond 256 are dropped";
    // Counts the runs of each real design by the same rule, where no count or a count of 0 still
    // means one cell. The decoder tolerates a wrong length, so only this check shows a design that
    // doesn't fill its 16 by 16 grid exactly.
    for (std::size_t badge = 0; badge <= tags::kLastBadge; ++badge) {
        std::size_t cells = 0;
        const auto pixels = tags::kTagBadges[badge].pixels;
        for (std::size_t at = 0; at < pixels.size();) {
            std::size_t count = 0;
            while (std::isdigit(static_cast<unsigned char>(pixels[at]))) count = count * 10 + (pixels[at++] - '0');
            ++at;
            cells += std::max<std::size_t>(count, 1);
        }
        EXPECT_EQ(cells, 256u) << tags::kTagBadges[badge].name;
    }
}

TEST(BadgeGrid, ScaledByAreaWithPremultipliedAlpha) {
    tags::Grid grid;
    grid.fill({0, 0, 0, 0});
    grid[0] = {255, 0, 0, 255};
    const auto same = tags::scale_grid(grid, 16);
    EXPECT_EQ(same.pixel(0, 0), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    const auto half = tags::scale_grid(grid, 8);
    // At 8 pixels each pixel covers 2 by 2 cells. One opaque red cell in four gives 255 / 4 =
    // 63.75, rounded to 64, in both alpha and red, because the colour is stored already multiplied
    // by alpha.
    EXPECT_EQ(half.pixel(0, 0), (std::array<std::uint8_t, 4>{64, 0, 0, 64})) << "one of four cells";
    const auto one = tags::scale_grid(grid, 1);
    EXPECT_EQ(one.size, (std::array<std::size_t, 2>{1, 1}));
}

TEST(BadgeImage, SizesNamesAndRange) {
    const auto image = tags::badge_image(5, std::nullopt, std::nullopt, 24);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size, (std::array<std::size_t, 2>{24, 24}));
    EXPECT_EQ(tags::badge_texture_name(5, std::nullopt, std::nullopt, 24), "tag-badge-5-None-None-24");
    // The name carries all four inputs, so pictures that differ in colour or size don't share a
    // texture. Colours are written in decimal.
    EXPECT_EQ(tags::badge_texture_name(7, 255, std::nullopt, 12), "tag-badge-7-Some(255)-None-12");
    // The 41 designs are numbered 0 to 40, so 41 is the first number without a picture.
    EXPECT_FALSE(tags::badge_image(41, std::nullopt, std::nullopt, 16));
    EXPECT_EQ(tags::badge_image(0, 1, 2, 0)->size, (std::array<std::size_t, 2>{1, 1})) << "never below one pixel";
    const auto plain = tags::badge_image(6, 0x00FF00, std::nullopt, 16);
    EXPECT_EQ(plain->rgba, tags::badge_image(6, 0x00FF00, 0xFF0000, 16)->rgba) << "a one-colour design ignores the second";
}

// All 41 badges at 48 pixels (written to the build folder for a person to look at) in a row of 8, on a grey ground.
kestrava::ui::image_codec::RgbaImage badge_sheet(std::optional<std::uint32_t> primary, std::optional<std::uint32_t> secondary) {
    // Six rows of eight leave 48 places for 41 badges. The sheet is 8 * 54 + 6 = 438 wide and 6 *
    // 54 + 6 = 330 high, with a gap on every side.
    constexpr std::uint32_t kSide = 48, kGap = 6, kColumns = 8, kRows = 6;
    kestrava::ui::image_codec::RgbaImage sheet{.width = kColumns * (kSide + kGap) + kGap, .height = kRows * (kSide + kGap) + kGap, .rgba = {}};
    sheet.rgba.assign(std::size_t(sheet.width) * sheet.height * 4, 0);
    for (std::size_t i = 0; i < sheet.rgba.size(); i += 4) sheet.rgba[i] = sheet.rgba[i + 1] = sheet.rgba[i + 2] = 72, sheet.rgba[i + 3] = 255;
    for (std::uint8_t badge = 0; badge <= tags::kLastBadge; ++badge) {
        const auto image = tags::badge_image(badge, primary, secondary, kSide);
        // Badge 9 lands in column 1 of row 1, so both its corners are 6 + 54 = 60.
        const std::uint32_t x0 = kGap + (badge % kColumns) * (kSide + kGap), y0 = kGap + (badge / kColumns) * (kSide + kGap);
        for (std::uint32_t y = 0; y < kSide; ++y)
            for (std::uint32_t x = 0; x < kSide; ++x) {
                const auto px = image->pixel(x, y);
                std::uint8_t* out = &sheet.rgba[(std::size_t(y0 + y) * sheet.width + x0 + x) * 4];
                // The badge pixel is already multiplied by its alpha, so only the ground is
                // scaled: red 64 at alpha 64 over 72 gives 64 + 72 * 191 / 255 = 117. Alpha is
                // left alone, which keeps the sheet opaque.
                for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(px[c] + out[c] * (255 - px[3]) / 255);
            }
    }
    return sheet;
}

TEST(BadgeImage, TheDesignsMatchTheCheckedSheets) {
    struct Sheet {
        std::string_view name;
        std::optional<std::uint32_t> primary, secondary;
    };
    const Sheet sheets[] = {{"badges-default", std::nullopt, std::nullopt}, {"badges-teal-gold", 0x32A070, 0xEEBE1A}};
    for (const auto& sheet : sheets) {
        const auto drawn = badge_sheet(sheet.primary, sheet.secondary);
        const std::string file = std::string(sheet.name) + ".png";
        // Written before the comparison, so a missing or differing reference still leaves the new
        // sheet to look at.
        test_support::write_png(std::filesystem::path(KESTRAVA_BADGE_SHEETS) / file, int(drawn.width), int(drawn.height), drawn.rgba.data(), int(drawn.width * 4));
        std::ifstream in(std::filesystem::path(KESTRAVA_BADGE_REFERENCES) / file, std::ios::binary);
        ASSERT_TRUE(in) << "no reference " << file;
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const auto reference = kestrava::ui::image_codec::decode(bytes);
        ASSERT_TRUE(reference) << reference.error();
        EXPECT_EQ(reference->width, drawn.width);
        // Compared byte for byte with no tolerance: one channel off by 1 anywhere fails, so an
        // intended change to a design or to the scaling needs new references.
        EXPECT_TRUE(reference->rgba == drawn.rgba) << file << " differs from the checked sheet";
    }
}

}  // namespace
