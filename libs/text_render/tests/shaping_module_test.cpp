// The shaping module: loaded from this build by an absolute path, it shapes a
// face's text; a missing file is a clear error. (This test binary maps
// HarfBuzz itself, for its pictures' fixtures.)
#include "text_render/text/shaping_module.hpp"

#include <gtest/gtest.h>

#include "support/mapped_files.hpp"
#include "text_render/tests/test_fonts.hpp"

namespace {

namespace shaping_module = ondrel::text::shaping_module;

TEST(ShapingModule, LoadsFromTheBuildAndShapesAFacesText) {
    const auto paths = shaping_module::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), shaping_module::kFileName);
    }
    const auto& api = shaping_module::seam.module();
    ASSERT_TRUE(api) << api.error();
    EXPECT_TRUE(test_support::maps_file(shaping_module::kFileName));

    const auto arabic = text_test::read_bytes(text_test::kNotoSansArabic);
    shaping_module::Font* font = (*api)->open(arabic, 0);
    EXPECT_GT((*api)->glyph_count(font), 100u);
    // "مرحبا": five letters of two bytes each, shaped right to left in their joined forms.
    const auto glyphs = (*api)->shape(font, "\u0645\u0631\u062D\u0628\u0627");
    ASSERT_EQ(glyphs.size(), 5u);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_NE(glyphs[i].id, 0u);
        EXPECT_EQ(glyphs[i].cluster, 8 - 2 * i);
        EXPECT_GT(glyphs[i].x_advance, 0);
    }
    (*api)->close(font);

    const std::vector<std::uint8_t> garbage(64, 7);
    font = (*api)->open(garbage, 0);
    EXPECT_EQ((*api)->glyph_count(font), 0u);
    (*api)->close(font);
}

TEST(ShapingModule, AMissingModuleIsAClearError) {
    const auto missing = shaping_module::seam.load({"relative/kestrava-shaping.so", "/nonexistent/kestrava-shaping.so"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "the shaping module kestrava-shaping.so is missing (looked for /nonexistent/kestrava-shaping.so)");
}

}  // namespace
