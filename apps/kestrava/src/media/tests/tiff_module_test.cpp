// The TIFF module: the first TIFF image loads the module this build made, by
// an absolute path; the size limits reach into it; a missing module is a clear
// error. (This test binary maps libtiff itself, to make its fixtures.)
#include "media/tiff_module.hpp"

#include <gtest/gtest.h>

#include "media/decode.hpp"
#include "media/tests/image_fixtures.hpp"
#include "support/mapped_files.hpp"

namespace kestrava::media {
namespace {

namespace fx = media_fixtures;

TEST(TiffModule, TheFirstTiffImageLoadsTheModuleAndItsLimitsHold) {
    const auto paths = tiff_module::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), tiff_module::kFileName);
    }
    const auto bytes = fx::tiff(9, 5, fx::pattern(9, 5));
    const auto decoded = decode_still(bytes);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->size, (Size{9, 5}));
    EXPECT_TRUE(test_support::maps_file(tiff_module::kFileName));

    // The picture's size is checked before its pixels are decoded.
    const auto too_wide = decode_still(bytes, {.max_width = 8});
    ASSERT_FALSE(too_wide);
    EXPECT_NE(too_wide.error().find("9×5 pixels"), std::string::npos) << too_wide.error();
    const auto damaged = decode_still(bytes.substr(0, 12));
    ASSERT_FALSE(damaged);
    EXPECT_NE(damaged.error().find("damaged TIFF"), std::string::npos) << damaged.error();
}

TEST(TiffModule, AMissingModuleIsAClearError) {
    const auto missing = tiff_module::seam.load({"relative/kestrava-tiff.so", "/nonexistent/kestrava-tiff.so"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "the TIFF module kestrava-tiff.so is missing (looked for /nonexistent/kestrava-tiff.so)");
}

}  // namespace
}  // namespace kestrava::media
