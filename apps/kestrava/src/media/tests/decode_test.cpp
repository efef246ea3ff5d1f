/*
 * Checks still-picture decoding by encoding known pixels in each format, decoding the bytes and
 * comparing the result with the source. Further tests cover the choice of a GIF's first frame, the
 * messages for input that is refused, and the exact edge of the memory limit.
 */
#include "media/decode.hpp"

#include <gtest/gtest.h>

#include "media/tests/image_fixtures.hpp"

namespace kestrava::media {
namespace {

namespace fx = media_fixtures;

// Compares only the length both buffers share and gives 0 when either is empty, so callers must
// check the sizes first. For {10, 200} and {12, 190} the result is 10.
int max_channel_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

TEST(DecodeStill, EveryFormatFromItsBytes) {
    const auto rgba = fx::pattern(37, 21);
    const auto opaque = fx::pattern(37, 21, true);
    struct Case {
        const char* name;
        std::string bytes;
        ImageFormat format;
        // A reference to one of the two patterns above, which outlive the array.
        const std::vector<uint8_t>& expected;
        int tolerance;
    } cases[] = {
        {"png", fx::png(37, 21, rgba), ImageFormat::png, rgba, 0},
        {"webp", fx::webp(37, 21, rgba), ImageFormat::webp, rgba, 0},
        {"tiff", fx::tiff(37, 21, rgba), ImageFormat::tiff, rgba, 2},  // stored premultiplied by libtiff
        {"jpeg", fx::jpeg(37, 21, opaque, 100), ImageFormat::jpeg, opaque, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sniff_format(c.bytes), c.format);
        auto decoded = decode_still(c.bytes);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded->size, (Size{37, 21}));
        ASSERT_EQ(decoded->rgba.size(), c.expected.size());
        EXPECT_LE(max_channel_difference(decoded->rgba, c.expected), c.tolerance);
    }
}

TEST(DecodeStill, GifGivesItsFirstFrameWithTransparency) {
    const auto bytes = fx::gif(5, 3, 4);
    auto decoded = decode_still(bytes);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->size, (Size{5, 3}));
    // Pixel (0,0) has index 0, the transparent one; pixel (2,1) index 3 of frame 0.
    EXPECT_EQ(decoded->rgba[3], 0);
    // Row 1 of a 5 pixel wide picture, column 2, at four bytes a pixel: byte 28.
    const uint8_t* p = decoded->rgba.data() + (1 * 5 + 2) * 4;
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{3, 252, 1, 255}));
}

TEST(DecodeStill, RefusesWhatItCannotShow) {
    // A valid file of only 80,000 bytes of pixels, so it is refused for its width and not for its
    // memory.
    const std::string wide = fx::png(20000, 1, fx::pattern(20000, 1));
    struct Case {
        const char* name;
        std::string bytes;
        const char* message_part;
    } cases[] = {
        {"too wide", wide, "20000×1 pixels"},
        {"unknown", "not an image at all", "not supported"},
        {"svg", "<svg xmlns='http://www.w3.org/2000/svg'/>", "not supported"},
        {"truncated png", fx::png(8, 8, fx::pattern(8, 8)).substr(0, 60), "damaged PNG"},
        {"truncated jpeg", fx::jpeg(8, 8, fx::pattern(8, 8, true)).substr(0, 40), "damaged JPEG"},
        {"truncated gif", fx::gif(8, 8, 1).substr(0, 20), "GIF"},
        {"truncated webp", fx::webp(8, 8, fx::pattern(8, 8)).substr(0, 20), "WebP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = decode_still(c.bytes);
        ASSERT_FALSE(decoded);
        EXPECT_NE(decoded.error().find(c.message_part), std::string::npos) << decoded.error();
    }
    // 256 MiB of pixels is the memory limit.
    EXPECT_FALSE(check_limits(16384, 4096, {}).has_value());
    // A value here is a refusal and an empty result means accepted. 16384 × 4096 × 4 bytes is
    // exactly 256 MiB and passes; one more row adds 64 KiB and does not.
    EXPECT_TRUE(check_limits(16384, 4097, {}).has_value());
}

}  // namespace
}  // namespace kestrava::media
