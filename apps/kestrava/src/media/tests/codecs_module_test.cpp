// The codecs module: a start maps neither it nor the libraries it alone
// links; the first decoded picture loads it by an absolute path. (This test
// binary maps libjpeg, giflib and libwebp itself, to make its fixtures.)
#include "ui/codec_libraries.hpp"

#include <gtest/gtest.h>

#include "media/decode.hpp"
#include "media/tests/image_fixtures.hpp"
#include "support/mapped_files.hpp"

namespace kestrava::media {
namespace {

namespace fx = media_fixtures;

// Read while the process starts, before any test could load the module.
const bool module_mapped_at_start = test_support::maps_file(codec_libraries::kFileName);
const bool opusfile_mapped_at_start = test_support::maps_file("libopusfile");

TEST(CodecsModule, TheFirstDecodedPictureLoadsTheModule) {
    EXPECT_FALSE(module_mapped_at_start);
    EXPECT_FALSE(opusfile_mapped_at_start);
    const auto paths = codec_libraries::seam.paths();
    ASSERT_GE(paths.size(), 2u);
    for (const auto& path : paths) {
        EXPECT_TRUE(path.is_absolute()) << path;
        EXPECT_EQ(path.filename(), codec_libraries::kFileName);
    }
    const auto decoded = decode_still(fx::jpeg(9, 5, fx::pattern(9, 5)));
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->size, (Size{9, 5}));
    EXPECT_TRUE(test_support::maps_file(codec_libraries::kFileName));
    // Ogg Opus clips go through the program's own decoder: the module links no libopusfile.
    EXPECT_FALSE(test_support::maps_file("libopusfile"));
}

}  // namespace
}  // namespace kestrava::media
