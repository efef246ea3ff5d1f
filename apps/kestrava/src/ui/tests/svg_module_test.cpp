// The SVG module: librsvg is not mapped when the program starts, and the module
// this build made loads by an absolute path and draws a document.
#include "ui/svg_module.hpp"

#include <gtest/gtest.h>

#include <array>

#include "support/mapped_files.hpp"

namespace {

namespace svg_module = kestrava::svg_module;

// Read while the process starts, before any test could load the module.
const bool rsvg_mapped_at_start = test_support::maps_file("librsvg");

TEST(SvgModule, LibrsvgIsMappedOnlyOnceTheModuleIsAskedFor) {
    EXPECT_FALSE(rsvg_mapped_at_start);
    const auto paths = svg_module::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), svg_module::kFileName);
    }
    const auto& api = svg_module::seam.module();
    ASSERT_TRUE(api) << api.error();
    EXPECT_TRUE(test_support::maps_file("librsvg"));

    // A red square drawn into 4 × 2 pixels keeps its aspect: centred, the sides empty.
    const std::string square = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2">)"
                               R"(<rect width="2" height="2" fill="#ff0000"/></svg>)";
    const auto rgba = (*api)->rasterise({reinterpret_cast<const std::uint8_t*>(square.data()), square.size()}, 4, 2);
    ASSERT_TRUE(rgba) << rgba.error();
    ASSERT_EQ(rgba->size(), 4u * 2 * 4);
    EXPECT_EQ((std::array{(*rgba)[4], (*rgba)[5], (*rgba)[6], (*rgba)[7]}), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ((*rgba)[3], 0);  // the left column is outside the square

    const auto bad = (*api)->rasterise({reinterpret_cast<const std::uint8_t*>("<nope"), 5}, 4, 4);
    EXPECT_FALSE(bad);
}

TEST(SvgModule, AMissingModuleIsAClearError) {
    const auto missing = svg_module::seam.load({"/nonexistent/kestrava-svg.so"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "the SVG module kestrava-svg.so is missing (looked for /nonexistent/kestrava-svg.so)");
}

}  // namespace
