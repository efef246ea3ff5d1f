/*
 * Checks the conversion of decoded 4:2:0 pictures to RGBA, with and without downscaling. The
 * expected values come from three places: fixed colours, the single-pixel function bt601, and the
 * scalar row code that the vector kernels must match byte for byte. Planes builds the pictures,
 * and to_rgba runs convert on a buffer of exactly the right size. The last tests cover refused
 * sizes and the kernels that this processor supports.
 */
#include "voice/video/rgba.hpp"

#include <gtest/gtest.h>

#include <random>

namespace voice::video_rgba {
namespace {

// A planar picture with owned planes.
struct Planes {
    size_t width, height, stride, chroma_stride;
    std::vector<uint8_t> y, u, v;
    // Chroma has half the size, rounded up: 3 × 3 luma gives 2 × 2 chroma. `pad` adds unused bytes
    // to each row, so that stride and width differ. The members must stay declared in this order,
    // because the planes are sized from the strides and `v` from `u`.
    Planes(size_t w, size_t h, size_t pad = 0)
        : width(w), height(h), stride(w + pad), chroma_stride((w + 1) / 2 + pad),
          y(stride * h), u(chroma_stride * ((h + 1) / 2)), v(u.size()) {}
    DecodedPicture view() const {
        return {y, width, height, stride, video_receive::PlanarChroma{u, chroma_stride, v, chroma_stride}};
    }
};

std::vector<uint8_t> to_rgba(const DecodedPicture& picture, size_t out_w, size_t out_h) {
    std::vector<uint8_t> out(out_w * out_h * 4);
    std::vector<size_t> columns;
    // `columns` is working space that convert fills; a caller can keep it between calls.
    EXPECT_TRUE(convert(picture, out_w, out_h, columns, out).has_value());
    return out;
}

TEST(Rgba, Bt601Colours) {
    struct Case {
        int y, u, v;
        uint8_t r, g, b;
    };
    // Luma runs from 16 for black to 235 for white, and chroma of 128 means no colour. The third
    // row is full red, where a result above 255 or below 0 has to be clamped.
    for (const Case& c : {Case{16, 128, 128, 0, 0, 0}, Case{235, 128, 128, 255, 255, 255},
                          Case{81, 90, 240, 255, 0, 0}}) {
        Planes planes(2, 2);
        std::fill(planes.y.begin(), planes.y.end(), c.y);
        // A 2 × 2 picture has a single chroma sample, shared by all four pixels.
        planes.u[0] = static_cast<uint8_t>(c.u);
        planes.v[0] = static_cast<uint8_t>(c.v);
        const auto out = to_rgba(planes.view(), 2, 2);
        for (size_t px = 0; px < 4; ++px) {
            EXPECT_EQ(out[4 * px], c.r);
            EXPECT_EQ(out[4 * px + 1], c.g);
            EXPECT_EQ(out[4 * px + 2], c.b);
            EXPECT_EQ(out[4 * px + 3], 255);
        }
    }
}

TEST(Rgba, OddSizeUsesTheLastChromaSample) {
    Planes planes(3, 3);
    std::fill(planes.y.begin(), planes.y.end(), 120);
    for (size_t i = 0; i < 4; ++i) {
        // Every sample gets its own values (U 60, 90, 120, 150) while luma stays the same, so a
        // pixel that takes the wrong sample shows a different colour.
        planes.u[i] = static_cast<uint8_t>(60 + 30 * i);
        planes.v[i] = static_cast<uint8_t>(200 - 30 * i);
    }
    const auto out = to_rgba(planes.view(), 3, 3);
    for (size_t y = 0; y < 3; ++y) {
        for (size_t x = 0; x < 3; ++x) {
            // Each sample covers two columns and two rows. Pixel (2, 2) takes (2 / 2) × 2 + 2 / 2
            // = 3, the last one, though it has no right or lower neighbour to share it with.
            const size_t chroma = (y / 2) * 2 + x / 2;
            const Rgb want = bt601(120, planes.u[chroma], planes.v[chroma]);
            const uint8_t* px = &out[(y * 3 + x) * 4];
            EXPECT_EQ((std::array{px[0], px[1], px[2]}), (std::array{want.r, want.g, want.b})) << x << "," << y;
        }
    }
}

TEST(Rgba, InterleavedChromaMatchesPlanar) {
    Planes planes(37, 21, 3);
    std::mt19937 random(7);
    for (auto* plane : {&planes.y, &planes.u, &planes.v}) {
        for (auto& byte : *plane) byte = static_cast<uint8_t>(random());
    }
    std::vector<uint8_t> uv(planes.u.size() * 2);
    // Copies the padding bytes as well, so a row of 22 chroma bytes becomes one of 44 and the row
    // starts still line up. The padding is random, so reading it by mistake would show.
    for (size_t i = 0; i < planes.u.size(); ++i) {
        uv[2 * i] = planes.u[i];
        uv[2 * i + 1] = planes.v[i];
    }
    DecodedPicture interleaved{planes.y, 37, 21, planes.stride,
                               video_receive::InterleavedChroma{uv, planes.chroma_stride * 2}};
    EXPECT_EQ(to_rgba(interleaved, 37, 21), to_rgba(planes.view(), 37, 21));
    // Covers the downscaling path too, which has to pick chroma samples of its own.
    EXPECT_EQ(to_rgba(interleaved, 20, 11), to_rgba(planes.view(), 20, 11));
}

TEST(Rgba, DownscaleSamplesRowsAndAveragesTwoByTwo) {
    Planes planes(3840, 2160);
    for (size_t row = 0; row < 2160; ++row) {
        // Neighbours differ by 3 across and 7 down, so a wrong row or column changes the result.
        for (size_t col = 0; col < 3840; ++col) planes.y[row * 3840 + col] = static_cast<uint8_t>((row * 7 + col * 3) % 251);
    }
    std::fill(planes.u.begin(), planes.u.end(), 128);
    std::fill(planes.v.begin(), planes.v.end(), 128);
    const auto out = to_rgba(planes.view(), 2560, 1440);
    std::vector<size_t> columns;
    column_map(3840, 2560, columns);
    // The scale is 3840 / 2560 = 1.5 and is rounded down: 0, 1.5, 3 and 4.5 become 0, 1, 3 and 4.
    // The rows below follow the same steps.
    EXPECT_EQ((std::vector<size_t>(columns.begin(), columns.begin() + 4)), (std::vector<size_t>{0, 1, 3, 4}));
    const size_t source_rows[] = {0, 1, 3, 4, 6};
    for (size_t out_y = 0; out_y < 5; ++out_y) {
        const size_t sy = source_rows[out_y];
        for (size_t out_x : {size_t{0}, size_t{1}, size_t{2}, size_t{2559}}) {
            const size_t sx = columns[out_x];
            const size_t sx2 = std::min<size_t>(3839, sx + 1);
            const auto at = [&](size_t r, size_t c) { return planes.y[r * 3840 + c]; };
            // The mean of four pixels, with 2 added for rounding. At output (1, 1) these are 10,
            // 13, 17 and 20: (60 + 2) >> 2 = 15. With neutral chroma, red depends on luma alone,
            // so one channel is enough to check.
            const int luma = (at(sy, sx) + at(sy, sx2) + at(sy + 1, sx) + at(sy + 1, sx2) + 2) >> 2;
            EXPECT_EQ(out[(out_y * 2560 + out_x) * 4], bt601(luma, 128, 128).r) << out_x << "," << out_y;
        }
    }
}

TEST(Rgba, RefusesBadOutputs) {
    Planes planes(8, 8);
    std::vector<size_t> columns;
    std::vector<uint8_t> out(8 * 8 * 4);
    struct Case {
        size_t w, h, len;
    };
    // One byte too few, wider than the source, and no width or no height. The buffer fits the size
    // in all but the first row, so the size itself is what gets refused there.
    for (const Case& c : {Case{8, 8, 8 * 8 * 4 - 1}, Case{9, 8, 9 * 8 * 4}, Case{0, 8, 0}, Case{8, 0, 0}}) {
        out.resize(c.len);
        const auto result = convert(planes.view(), c.w, c.h, columns, out);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), "Invalid decoded video picture");
    }
    DecodedPicture narrow = planes.view();
    narrow.luma_stride = 7;
    // Back to a buffer that fits, so the stride of 7 under a width of 8 is the one thing wrong.
    out.resize(8 * 8 * 4);
    EXPECT_FALSE(convert(narrow, 8, 8, columns, out).has_value());
}

TEST(Rgba, SimdRowsEqualScalar) {
    std::mt19937 random(42);
    for (RowKernel kernel : {RowKernel::sse41, RowKernel::avx2, RowKernel::avx512}) {
        // Running a kernel without support from the processor would end the program on an illegal
        // instruction.
        if (!row_kernel_supported(kernel)) continue;
        // This range covers rows shorter than a vector as well as full vectors with leftover
        // pixels, for odd and even widths.
        for (size_t width = 1; width < 112; ++width) {
            std::vector<uint8_t> y(width), u((width + 1) / 2), v(u.size());
            for (int round = 0; round < 20; ++round) {
                for (auto* plane : {&y, &u, &v}) {
                    for (auto& byte : *plane) byte = static_cast<uint8_t>(random());
                }
                // `got` has no spare bytes at its end, so a kernel must finish a row without
                // storing a whole vector past it.
                std::vector<uint8_t> want(width * 4), got(width * 4);
                convert_row(RowKernel::scalar, y.data(), u.data(), v.data(), want.data(), width);
                convert_row(kernel, y.data(), u.data(), v.data(), got.data(), width);
                ASSERT_EQ(got, want) << "kernel " << static_cast<int>(kernel) << " width " << width;
            }
        }
    }
}

}  // namespace
}  // namespace voice::video_rgba
