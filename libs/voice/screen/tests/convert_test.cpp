/*
 * Checks the conversion of BGRA pictures to I420 and NV12, and the RGBA previews, against values
 * worked out by hand or by a plain per-pixel formula. Most conversions go through convert_frame,
 * which allocates an output of the exact size and returns it for yuv_at to pick apart. The pieces
 * beneath it (fit, scale tables, sampled rows, row pairs, band plans) are also tested alone, so a
 * wrong picture can be traced to one stage. Noise comes from fixed seeds and is the same on each
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <vector>

#include "voice/screen/convert.hpp"
#include "voice/screen/convert_rows.hpp"
#include "voice/screen/preview.hpp"

namespace vc = voice::screen::convert;
using voice::screen::RawFrame;

namespace {

// Follows the byte order of a pixel in memory, so {0, 0, 255} is red.
struct Bgr {
    uint8_t b, g, r;
};

RawFrame solid(uint32_t width, uint32_t height, Bgr colour) {
    // Rows are packed, with a stride of exactly four bytes a pixel; tests that need padding build
    // their own frame. Widening to size_t first keeps the byte count from wrapping in 32 bits.
    RawFrame frame{std::vector<uint8_t>(size_t(width) * height * 4), width * 4, width, height};
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        frame.pixels[i] = colour.b;
        frame.pixels[i + 1] = colour.g;
        frame.pixels[i + 2] = colour.r;
        frame.pixels[i + 3] = 255;
    }
    return frame;
}

std::vector<uint8_t> convert_frame(const RawFrame& frame, uint32_t out_w, uint32_t out_h, bool planar = true,
                             size_t threads = 8) {
    // A full luma plane plus two quarter-size chroma planes, 3,072 bytes for 64 x 32. The length
    // must be exact, as the conversion refuses a buffer one byte off.
    std::vector<uint8_t> out(size_t(out_w) * out_h * 3 / 2, 0xEE);
    auto done = vc::bgra_to_yuv420_on(threads, voice::screen::view(frame), out_w, out_h, planar, out);
    // The message is only evaluated when the check fails, so error() is not called on a success.
    EXPECT_TRUE(done) << done.error();
    return out;
}

// Y, U, V of output pixel (x, y) in an I420 picture.
std::array<int, 3> yuv_at(const std::vector<uint8_t>& i420, uint32_t out_w, uint32_t out_h, uint32_t x, uint32_t y) {
    const size_t luma = size_t(out_w) * out_h;
    // One chroma sample serves a 2 x 2 block: in a picture 4 wide, pixel (3, 2) gives 1 * 2 + 1 =
    // 3.
    const size_t c = (y / 2) * (out_w / 2) + x / 2;
    return {i420[size_t(y) * out_w + x], i420[luma + c], i420[luma + luma / 4 + c]};
}

}  // namespace

TEST(ScreenConvert, SolidColoursOnTheDirectPath) {
    struct Case {
        // Red, for example: luma is ((66 * 255 + 128) >> 8) + 16 = 82, and V is ((112 * 255 + 128)
        // >> 8) + 128 = 240.
        Bgr colour;
        std::array<int, 3> yuv;
    } cases[] = {{{255, 255, 255}, {235, 128, 128}}, {{0, 0, 0}, {16, 128, 128}}, {{0, 0, 255}, {82, 90, 240}}};
    for (const auto& c : cases) {
        const auto out = convert_frame(solid(64, 32, c.colour), 64, 32);
        for (uint32_t y : {0u, 31u})
            for (uint32_t x : {0u, 63u}) EXPECT_EQ(yuv_at(out, 64, 32, x, y), c.yuv);
    }
}

TEST(ScreenConvert, ChromaComesFromTheAveragedBlock) {
    RawFrame frame = solid(2, 2, {0, 0, 0});
    frame.pixels[2] = 255;  // top-left red
    for (bool planar : {true, false}) {
        // The averaged red is (255 + 2) >> 2 = 64, which gives U = 128 - 9 = 119 and V = 128 + 28
        // = 156. With a single U and a single V byte, both layouts come out the same.
        const auto out = convert_frame(frame, 2, 2, planar);
        EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{82, 16, 16, 16, 119, 156}));
    }
}

TEST(ScreenConvert, NoiseFollowsTheFormulasPixelByPixel) {
    // 70 columns: two rounds of 32 and a remainder; rows with padding.
    constexpr uint32_t kW = 70, kH = 6;
    RawFrame frame{std::vector<uint8_t>(size_t(kW * 4 + 8) * kH), kW * 4 + 8, kW, kH};
    std::mt19937 random(13);
    // The padding is filled with noise as well, so a reader that ignores the stride gets wrong
    // values instead of zeros.
    for (auto& byte : frame.pixels) byte = static_cast<uint8_t>(random());
    const auto out = convert_frame(frame, kW, kH);
    const auto sample = [&](uint32_t x, uint32_t y, int channel) {
        return int(frame.pixels[size_t(y) * frame.stride + x * 4 + channel]);
    };
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            const int r = sample(x, y, 2), g = sample(x, y, 1), b = sample(x, y, 0);
            ASSERT_EQ(yuv_at(out, kW, kH, x, y)[0], ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16) << x << "," << y;
            // Clearing the lowest bit finds the block's top-left pixel: x = 5 belongs to the block
            // starting at 4.
            const uint32_t bx = x & ~1u, by = y & ~1u;
            const auto average = [&](int channel) {
                // Adding 2 before the shift rounds to the nearest value: a sum of 2 gives 1, not
                // 0.
                return (sample(bx, by, channel) + sample(bx + 1, by, channel) + sample(bx, by + 1, channel) +
                        sample(bx + 1, by + 1, channel) + 2) >> 2;
            };
            const int ar = average(2), ag = average(1), ab = average(0);
            const auto yuv = yuv_at(out, kW, kH, x, y);
            // These sums can be negative and the shift rounds them down, unlike a division: pure
            // red gives -9562 >> 8 = -38 and so 90, where dividing by 256 would give 91.
            ASSERT_EQ(yuv[1], ((-38 * ar - 74 * ag + 112 * ab + 128) >> 8) + 128) << x << "," << y;
            ASSERT_EQ(yuv[2], ((112 * ar - 94 * ag - 18 * ab + 128) >> 8) + 128) << x << "," << y;
        }
}

TEST(ScreenConvert, Nv12InterleavesTheSameChromaAsI420) {
    RawFrame frame = solid(128, 130, {0, 0, 0});
    std::mt19937 random(7);
    for (auto& byte : frame.pixels) byte = static_cast<uint8_t>(random());
    // The first size equals the source and needs no scaling; the second scales and leaves margins.
    // Both layouts must agree on either route.
    for (auto [w, h] : {std::pair{128u, 130u}, std::pair{96u, 200u}}) {
        const auto i420 = convert_frame(frame, w, h, true);
        const auto nv12 = convert_frame(frame, w, h, false);
        const size_t luma = size_t(w) * h;
        ASSERT_TRUE(std::equal(i420.begin(), i420.begin() + luma, nv12.begin()));
        // The I420 result is the reference: sample j of U and of V must sit side by side in NV12,
        // U first.
        for (size_t j = 0; j < luma / 4; ++j) {
            ASSERT_EQ(nv12[luma + 2 * j], i420[luma + j]);
            ASSERT_EQ(nv12[luma + 2 * j + 1], i420[luma + luma / 4 + j]);
        }
    }
}

TEST(ScreenConvert, BandCountDoesNotChangeTheResult) {
    RawFrame frame = solid(300, 1000, {0, 0, 0});
    std::mt19937 random(3);
    for (auto& byte : frame.pixels) byte = static_cast<uint8_t>(random());
    for (auto [w, h] : {std::pair{300u, 1000u}, std::pair{640u, 720u}}) {
        // One thread means a single band without seams. Other counts put the seams on different
        // rows, so a row lost, repeated or sampled from the wrong place at a seam would show.
        const auto one = convert_frame(frame, w, h, true, 1);
        for (size_t threads : {2u, 3u, 8u}) EXPECT_EQ(convert_frame(frame, w, h, true, threads), one) << threads;
    }
}

TEST(ScreenConvert, ScalesToFitWithBlackMargins) {
    // 1000 × 1000 white into 1280 × 720: 720 × 720 centred, 280 columns of black either side.
    const auto out = convert_frame(solid(1000, 1000, {255, 255, 255}), 1280, 720);
    const std::array<int, 3> black{16, 128, 128}, white{235, 128, 128};
    // First, middle and last row, since the square fills the whole height and has no margin above
    // or below.
    for (uint32_t y : {0u, 359u, 719u}) {
        EXPECT_EQ(yuv_at(out, 1280, 720, 279, y), black);
        EXPECT_EQ(yuv_at(out, 1280, 720, 280, y), white);
        EXPECT_EQ(yuv_at(out, 1280, 720, 999, y), white);
        EXPECT_EQ(yuv_at(out, 1280, 720, 1000, y), black);
    }
}

TEST(ScreenConvert, FitKeepsTheAspect) {
    struct Case {
        // The last case shows the lower bound: a 1 x 100000 source in 2 x 2 would be far less than
        // a pixel wide, yet the fitted width stays 1.
        uint32_t w, h, out_w, out_h, fit_w, fit_h;
    } cases[] = {{1920, 1080, 1280, 720, 1280, 720}, {1000, 1000, 1280, 720, 720, 720},
                 {2880, 1800, 1728, 1080, 1728, 1080}, {1, 100000, 2, 2, 1, 2}};
    for (const auto& c : cases) {
        const auto f = vc::fit(c.w, c.h, c.out_w, c.out_h);
        EXPECT_EQ(f.width, c.fit_w) << c.w << "x" << c.h;
        EXPECT_EQ(f.height, c.fit_h) << c.w << "x" << c.h;
    }
}

TEST(ScreenConvert, ScaleTableMapsCentresAndTruncatesWeights) {
    // Doubling: output 0 sits before the first centre (edge repeats), output 1 at 0.25.
    const auto up = vc::scale_table(2, 4, 4);
    // Offsets are in bytes, the source index times the step of 4. Output 0 maps to 0.5 * 2 / 4 -
    // 0.5 = -0.25, which is held at 0.
    EXPECT_EQ(up[0].first, 0u);
    EXPECT_EQ(up[0].second, 4u);
    EXPECT_EQ(up[0].weight, 0u);
    EXPECT_EQ(up[1].weight, 64u);
    // Output 3 maps to 1.25, past the last centre. Both offsets name the last column, so no read
    // goes beyond the row and the weight makes no difference.
    EXPECT_EQ(up[3].first, 4u);
    EXPECT_EQ(up[3].second, 4u);
    // Position 0.999 → weight 255, never 256.
    const auto near_one = vc::scale_table(1000, 1, 8);  // x = 499.5
    EXPECT_EQ(near_one[0].first, 499u * 8);
    EXPECT_EQ(near_one[0].second, 500u * 8);
    EXPECT_EQ(near_one[0].weight, 128u);
    // The fractions here climb to 0.9995 at the last output; times 256 that is 255.87, which must
    // be cut to 255 because rounding would give 256.
    for (const auto& entry : vc::scale_table(1001, 1000, 4)) EXPECT_LE(entry.weight, 255u);
}

TEST(ScreenConvert, ScaledSamplesBlendNeighbours) {
    // Two columns, black and white, stretched to four: weights 0, 64, 192, 0 (edge).
    RawFrame frame = solid(2, 2, {0, 0, 0});
    for (size_t row = 0; row < 2; ++row)
        for (size_t byte = 0; byte < 3; ++byte) frame.pixels[row * 8 + 4 + byte] = 255;
    const auto columns = vc::scale_table(2, 4, 4);
    const auto rows = vc::scale_table(2, 2, frame.stride);
    // The output is 6 wide with the 4-wide picture starting at column 1, so one margin pixel lies
    // on either side.
    vc::ScaledLayout layout{frame.pixels.data(), 2, 6, 1, 0, 4, 2, columns, rows};
    // Scratch space for one blended source row: 2 columns of 4 channels, wider than a byte.
    std::vector<uint16_t> vertical(8);
    std::vector<uint8_t> bgra(24, 0xEE);
    vc::sample_row(layout, 0, vertical.data(), bgra.data());
    const std::vector<int> pixels(bgra.begin(), bgra.end());
    // White at weight 64 is 63.75 and rounds to 64; at weight 192 it is 191.25 and gives 191.
    // Margin pixels are zero in all four bytes, while picture pixels have alpha 255.
    EXPECT_EQ(pixels, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 255, 64, 64, 64, 255, 191, 191, 191, 255, 255, 255,
                                        255, 255, 0, 0, 0, 0}));
}

TEST(ScreenConvert, SampledRowsFollowThePerPixelBlend) {
    // 37 × 23 noise stretched and squeezed into 50 × 30 (margins on one axis).
    RawFrame frame = solid(37, 23, {0, 0, 0});
    std::mt19937 random(5);
    for (auto& byte : frame.pixels) byte = static_cast<uint8_t>(random());
    // The first size leaves margins at the sides, the second above and below, and the third is an
    // exact doubling with none.
    for (auto [out_w, out_h] : {std::pair{50u, 30u}, std::pair{30u, 50u}, std::pair{74u, 46u}}) {
        const auto f = vc::fit(37, 23, out_w, out_h);
        const auto columns = vc::scale_table(37, f.width, 4);
        const auto rows = vc::scale_table(23, f.height, frame.stride);
        // The halves round down, so an odd leftover pixel falls on the right or the bottom.
        const uint32_t x0 = (out_w - f.width) / 2, y0 = (out_h - f.height) / 2;
        vc::ScaledLayout layout{frame.pixels.data(), 37, out_w, x0, y0, f.width, f.height, columns, rows};
        std::vector<uint16_t> vertical(37 * 4);
        std::vector<uint8_t> row(out_w * 4);
        for (uint32_t r = 0; r < out_h; ++r) {
            vc::sample_row(layout, r, vertical.data(), row.data());
            for (uint32_t c = 0; c < out_w; ++c) {
                for (int byte = 0; byte < 3; ++byte) {
                    // Stays 0 for pixels in the margins, which must be black.
                    int expected = 0;
                    if (r >= y0 && r < y0 + f.height && c >= x0 && c < x0 + f.width) {
                        // The tables start at the picture's corner, not the output's, so the
                        // margin is subtracted before indexing.
                        const auto& v = rows[r - y0];
                        const auto& h = columns[c - x0];
                        const auto at = [&](size_t row_at, size_t column_at) {
                            return int(frame.pixels[row_at + column_at + byte]);
                        };
                        const int o = int(h.weight), e = int(v.weight);
                        const int top = at(v.first, h.first) * (256 - o) + at(v.first, h.second) * o;
                        const int bottom = at(v.second, h.first) * (256 - o) + at(v.second, h.second) * o;
                        // Each pair of weights adds up to 256, so the blend is scaled by 65,536.
                        // Half of that is added for a single rounding at the end; rounding after
                        // each axis could differ by one.
                        expected = (top * (256 - e) + bottom * e + 32768) >> 16;
                    }
                    ASSERT_EQ(row[c * 4 + byte], expected) << out_w << "x" << out_h << " at " << c << "," << r;
                }
            }
        }
    }
}

namespace {

// Both luma rows, then the chroma (U then V for I420, interleaved for NV12).
struct PairOutput {
    std::vector<uint8_t> y, uv;
    bool operator==(const PairOutput&) const = default;
};

PairOutput convert_pair(bool avx2, const std::vector<uint8_t>& top, const std::vector<uint8_t>& bottom, size_t width,
                        size_t step) {
    PairOutput out{std::vector<uint8_t>(2 * width, 0xEE), std::vector<uint8_t>(width, 0xEE)};
    uint8_t* u = out.uv.data();
    // With step 1, V starts half a width after U, as at byte 48 of 96. With step 2 the two
    // alternate, so V starts one byte after U.
    const vc::RowPairOut to{out.y.data(), out.y.data() + width, u, step == 1 ? u + width / 2 : u + 1, step};
    (avx2 ? vc::row_pair_bgra : vc::row_pair_scalar)(top.data(), bottom.data(), to, width);
    return out;
}

}  // namespace

TEST(ScreenConvert, Avx2RowPairsMatchScalarRowPairs) {
    if (!vc::has_avx2()) GTEST_SKIP() << "no AVX2";
    // Noise, then every block whose four samples are drawn from values at the
    // rounding edges (each channel with its own arrangement).
    std::vector<uint8_t> top, bottom;
    std::mt19937 random(11);
    for (size_t i = 0; i < 4 * 1000; ++i) {
        top.push_back(static_cast<uint8_t>(random()));
        bottom.push_back(static_cast<uint8_t>(random()));
    }
    const uint8_t edges[] = {0, 1, 2, 3, 126, 127, 128, 129, 253, 254, 255};
    constexpr size_t kEdges = std::size(edges);
    for (size_t n = 0; n < kEdges * kEdges * kEdges * kEdges; ++n) {
        // Reads n as four digits in base 11, so the loop goes through each choice of four edge
        // values: n = 12 has the digits 1, 1, 0, 0.
        const size_t digit[4] = {n % kEdges, n / kEdges % kEdges, n / (kEdges * kEdges) % kEdges,
                                 n / (kEdges * kEdges * kEdges)};
        for (size_t column = 0; column < 2; ++column)
            for (size_t channel = 0; channel < 4; ++channel) {
                // A channel takes two neighbouring digits in the top row and the other two in the
                // bottom row, so its block sums all four. Starting at the channel number gives
                // each channel its own order.
                top.push_back(edges[digit[(channel + column) % 4]]);
                bottom.push_back(edges[digit[(channel + column + 2) % 4]]);
            }
    }
    // The whole rows, then widths with and without a scalar remainder.
    for (size_t width : {top.size() / 4, size_t(96), size_t(62), size_t(2)}) {
        // The full row is 30,282 pixels, 10 more than a multiple of 32; 96 divides evenly, 62
        // leaves 30 and 2 is less than one round. Step 1 is the I420 layout and step 2 that of
        // NV12.
        for (size_t step : {1u, 2u}) {
            const auto fast = convert_pair(true, top, bottom, width, step);
            const auto slow = convert_pair(false, top, bottom, width, step);
            EXPECT_TRUE(fast == slow) << width << " wide, chroma step " << step << ": luma differs from byte "
                                      << std::ranges::mismatch(fast.y, slow.y).in1 - fast.y.begin()
                                      << ", chroma from byte "
                                      << std::ranges::mismatch(fast.uv, slow.uv).in1 - fast.uv.begin();
        }
    }
}

TEST(ScreenConvert, BandPlans) {
    struct Case {
        uint32_t out_h;
        // Rows per band are rounded up to even, as two rows share their chroma: 1080 / 8 = 135
        // becomes 136, and 130 / 2 = 65 becomes 66. The last band takes what is left. Bands stop
        // at 8 even with 16 threads, short pictures stay whole, and zero threads still give one
        // band.
        size_t threads, bands, rows;
    } cases[] = {{1080, 8, 8, 136}, {1080, 16, 8, 136}, {100, 8, 1, 100}, {126, 8, 1, 126},
                 {1440, 4, 4, 360}, {720, 0, 1, 720},   {130, 8, 2, 66}};
    for (const auto& c : cases) {
        const auto plan = vc::plan_bands(c.out_h, c.threads);
        EXPECT_EQ(plan.bands, c.bands) << c.out_h << " on " << c.threads;
        EXPECT_EQ(plan.band_rows, c.rows) << c.out_h << " on " << c.threads;
    }
}

TEST(ScreenConvert, RefusesBadSizesWithoutWriting) {
    const RawFrame ok = solid(4, 4, {1, 2, 3});
    RawFrame tall = ok;
    tall.width = 3840;
    tall.height = 2161;
    tall.stride = 15'360;
    // Stride and data fit the size, so the 2161 rows are the only reason to refuse this frame.
    tall.pixels.assign(size_t(15'360) * 2161, 0);
    RawFrame short_data = ok;
    short_data.pixels.pop_back();
    RawFrame narrow_stride = ok;
    narrow_stride.stride = 12;
    RawFrame empty = ok;
    empty.width = 0;
    RawFrame overflow = ok;
    // Four rows of this stride come to about 17 billion bytes, more than 32 bits can count, while
    // the data holds 64.
    overflow.stride = UINT32_MAX;
    struct Case {
        const RawFrame* frame;
        uint32_t out_w, out_h;
        size_t bytes;
        const char* error;
    } cases[] = {
        {&ok, 1281, 720, 1281 * 720 * 3 / 2, vc::kInvalidPictureSize},
        {&ok, 0, 720, 0, vc::kInvalidPictureSize},
        {&ok, 4, 4, 23, vc::kInvalidPictureSize},
        {&ok, 4, 4, 25, vc::kInvalidPictureSize},
        {&tall, 1280, 720, 1280 * 720 * 3 / 2, vc::kUnsupportedFrameSize},
        {&short_data, 4, 4, 24, vc::kUnsupportedFrameSize},
        {&narrow_stride, 4, 4, 24, vc::kUnsupportedFrameSize},
        {&empty, 4, 4, 24, vc::kUnsupportedFrameSize},
        {&overflow, 4, 4, 24, vc::kUnsupportedFrameSize},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(c.bytes, 0xEE);
        const auto result = vc::bgra_to_yuv420(voice::screen::view(*c.frame), c.out_w, c.out_h, true, out);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error) << c.out_w << "x" << c.out_h;
        // The untouched fill proves that the checks come before the first write.
        EXPECT_EQ(std::count(out.begin(), out.end(), 0xEE), std::ptrdiff_t(out.size()));
    }
}

TEST(ScreenPreview, AveragesFourSamples) {
    // 4 × 2 source to 2 × 1: dx = dy = 1; the left pixel averages columns 0, 1 of rows 0, 1.
    RawFrame frame = solid(4, 2, {0, 0, 0});
    frame.pixels[2] = 255;        // (0, 0) red
    frame.pixels[4 + 1] = 100;    // (1, 0) green
    frame.pixels[8 + 0] = 40;     // (2, 0) blue
    std::vector<uint8_t> rgba(8);
    ASSERT_TRUE(voice::screen::thumbnail_scale(voice::screen::view(frame), 2, 1, rgba));
    // Red is 257 >> 2 = 64 and green 102 >> 2 = 25 on the left, and blue is 42 >> 2 = 10 on the
    // right. Blue moves from byte 0 to byte 2, as the output is RGBA.
    EXPECT_EQ(std::vector<int>(rgba.begin(), rgba.end()),
              (std::vector<int>{(255 + 2) >> 2, (100 + 2) >> 2, 0, 255, 0, 0, (40 + 2) >> 2, 255}));
    const RawFrame big = solid(3840, 2160, {});
    const auto context = voice::screen::preview_context(voice::screen::view(big), 1280, 720);
    // The distance between samples fits half the scale step, rounded down: 3840 / 1280 = 3 gives
    // 1. At equal size it is 0, so the four samples are the same pixel.
    EXPECT_EQ(context.dx, 1u);
    EXPECT_EQ(context.dy, 1u);
    const auto same = voice::screen::preview_context(voice::screen::view(frame), 4, 2);
    EXPECT_EQ(same.dx, 0u);
    EXPECT_EQ(same.dy, 0u);
}

TEST(ScreenPreview, ThumbnailOfAPatternKeepsItsQuadrants) {
    // 640 × 400, left half red, right half blue, into 320 × 200 over several chunks.
    RawFrame frame = solid(640, 400, {0, 0, 255});
    for (size_t y = 0; y < 400; ++y)
        for (size_t x = 320; x < 640; ++x) {
            uint8_t* p = &frame.pixels[y * frame.stride + x * 4];
            p[0] = 255;
            p[2] = 0;
        }
    const auto thumbnail = voice::screen::make_thumbnail(voice::screen::view(frame), 320);
    ASSERT_TRUE(thumbnail);
    ASSERT_EQ(thumbnail->width, 320u);
    ASSERT_EQ(thumbnail->height, 200u);
    const auto& rgba = thumbnail->rgba;
    for (size_t y : {0u, 199u}) {
        // Thumbnail column 159 averages source columns 318 and 319, and column 160 averages 320
        // and 321, so neither mixes the two colours.
        EXPECT_EQ(rgba[(y * 320 + 159) * 4], 255);
        EXPECT_EQ(rgba[(y * 320 + 160) * 4 + 2], 255);
        EXPECT_EQ(rgba[(y * 320 + 160) * 4], 0);
    }
}

TEST(ScreenPreview, ThumbnailSizesAndRefusals) {
    struct Case {
        // The longer side is brought down to max without enlarging, and neither side falls below
        // 1. Halving 640 x 3 gives a height of 1.5, which becomes 2.
        uint32_t w, h, max, out_w, out_h;
    } cases[] = {{640, 400, 320, 320, 200}, {640, 400, 1000, 640, 400}, {640, 400, 0, 1, 1},
                 {640, 3, 320, 320, 2},     {640, 1, 320, 320, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(voice::screen::thumbnail_size(c.w, c.h, c.max), std::pair(c.out_w, c.out_h)) << c.w << "x" << c.h;
    }
    const RawFrame frame = solid(4, 4, {});
    std::vector<uint8_t> out(4 * 4 * 4);
    // One byte short of the 64 that 4 x 4 RGBA needs.
    EXPECT_EQ(voice::screen::thumbnail_scale(voice::screen::view(frame), 4, 4, std::span(out).first(63)).error(),
              voice::screen::kInvalidPreviewSize);
    EXPECT_EQ(voice::screen::thumbnail_scale(voice::screen::view(frame), 0, 4, out).error(), voice::screen::kInvalidPreviewSize);
    RawFrame narrow = frame;
    // A row of four pixels takes 16 bytes, so a stride of 8 is refused with the converter's own
    // error.
    narrow.stride = 8;
    EXPECT_EQ(voice::screen::thumbnail_scale(voice::screen::view(narrow), 4, 4, out).error(), vc::kUnsupportedFrameSize);
}
