#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "text_render/paint/area_scale.hpp"

namespace {

using ondrel::image::scale_down_by_area;

std::vector<std::uint8_t> scaled(const std::vector<std::uint8_t>& src, std::size_t sw, std::size_t sh, std::size_t dw,
                                 std::size_t dh) {
    std::vector<std::uint8_t> dst(dw * dh * 4);
    scale_down_by_area(src, sw, sh, dst, dw, dh);
    return dst;
}

// One channel of one output pixel: the mean over the source area it covers, partly covered pixels by their part.
double area_mean(const std::vector<std::uint8_t>& src, std::size_t sw, std::size_t sh, std::size_t dw, std::size_t dh,
                 std::size_t x, std::size_t y, std::size_t channel) {
    const double x0 = static_cast<double>(x * sw) / static_cast<double>(dw);
    const double x1 = static_cast<double>((x + 1) * sw) / static_cast<double>(dw);
    const double y0 = static_cast<double>(y * sh) / static_cast<double>(dh);
    const double y1 = static_cast<double>((y + 1) * sh) / static_cast<double>(dh);
    double sum = 0;
    for (auto j = static_cast<std::size_t>(y0); j < std::min<std::size_t>(sh, static_cast<std::size_t>(std::ceil(y1))); ++j)
        for (auto i = static_cast<std::size_t>(x0); i < std::min<std::size_t>(sw, static_cast<std::size_t>(std::ceil(x1)));
             ++i) {
            const double part_x = std::min(x1, i + 1.0) - std::max(x0, static_cast<double>(i));
            const double part_y = std::min(y1, j + 1.0) - std::max(y0, static_cast<double>(j));
            sum += part_x * part_y * src[(j * sw + i) * 4 + channel];
        }
    return sum / ((x1 - x0) * (y1 - y0));
}

// A source size and the size it is scaled to.
struct ScaleCase {
    std::size_t sw, sh, dw, dh;
};

std::vector<std::uint8_t> random_picture(std::mt19937& random, const ScaleCase& c) {
    std::vector<std::uint8_t> src(c.sw * c.sh * 4);
    for (auto& byte : src) byte = static_cast<std::uint8_t>(random());
    return src;
}

TEST(AreaScale, ThreePixelsIntoTwoWeighTheMiddleOneHalfEach) {
    // Each output covers one and a half source pixels; a bilinear sample at the outputs' centres would give 22.5 and 157.5.
    const std::vector<std::uint8_t> row{0, 30, 60, 255, 90, 120, 150, 255, 180, 210, 240, 255};
    EXPECT_EQ(scaled(row, 3, 1, 2, 1), (std::vector<std::uint8_t>{30, 60, 90, 255, 150, 180, 210, 255}));
    EXPECT_EQ(scaled(row, 1, 3, 1, 2), (std::vector<std::uint8_t>{30, 60, 90, 255, 150, 180, 210, 255}))
        << "a column is scaled the same way";
}

TEST(AreaScale, EveryOutputPixelIsTheMeanOfTheAreaItCovers) {
    using Case = ScaleCase;
    std::mt19937 random(57);
    for (const Case c : {Case{13, 5, 3, 2},      // a row of one 32-byte vector block and 20 bytes left
                         Case{64, 36, 20, 11},   // whole blocks, about 3:1
                         Case{37, 70, 5, 2},     // 35 rows into one: past the vector path's rows
                         Case{10, 10, 10, 3},    // only the height scaled
                         Case{9, 4, 7, 4},       // only the width, neighbours covering one and two pixels
                         Case{640, 360, 123, 69}}) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
        const auto src = random_picture(random, c);
        const auto dst = scaled(src, c.sw, c.sh, c.dw, c.dh);
        double worst = 0;
        for (std::size_t y = 0; y < c.dh; ++y)
            for (std::size_t x = 0; x < c.dw; ++x)
                for (std::size_t channel = 0; channel < 4; ++channel)
                    worst = std::max(worst, std::abs(dst[(y * c.dw + x) * 4 + channel] -
                                                     area_mean(src, c.sw, c.sh, c.dw, c.dh, x, y, channel)));
        EXPECT_LT(worst, 1.0) << "off by rounding at most";
    }
}

// Red and blue swapped as they are written, in every path: the vector
// columns two at a time and an odd width's last, the plain tail, unscaled.
TEST(AreaScale, SwappingRedAndBlueGivesTheSamePixelsInBgra) {
    using Case = ScaleCase;
    std::mt19937 random(25);
    for (const Case c : {Case{13, 5, 3, 2}, Case{640, 360, 123, 69}, Case{37, 70, 5, 2}, Case{5, 3, 5, 3}}) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
        const auto src = random_picture(random, c);
        auto expected = scaled(src, c.sw, c.sh, c.dw, c.dh);
        for (std::size_t i = 0; i < expected.size(); i += 4) std::swap(expected[i], expected[i + 2]);
        std::vector<std::uint8_t> bgra(c.dw * c.dh * 4);
        scale_down_by_area(src, c.sw, c.sh, bgra, c.dw, c.dh, ondrel::image::ChannelOrder::swap_red_blue);
        EXPECT_EQ(bgra, expected);
    }
}

// The vector paths the processor has against the plain one, byte for byte:
// rows in blocks of 64 and 32 bytes with a plain tail, the camera grid's
// ratio, past the vector rows' limit, output pixels in groups of 16 and a
// rest, a group of one pixel each, and past a group's source pixels.
TEST(AreaScale, EveryVectorWidthGivesThePlainPathsPixels) {
    using ondrel::image::VectorWidth;
    using Case = ScaleCase;
    std::mt19937 random(71);
    for (const Case c : {Case{1280, 720, 260, 146}, Case{29, 40, 9, 7}, Case{37, 70, 5, 2}, Case{16, 9, 15, 8},
                         Case{40, 4, 37, 3}, Case{200, 3, 4, 2}, Case{260, 3, 3, 2}}) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
        const auto src = random_picture(random, c);
        const auto scaled_with = [&](VectorWidth widest) {
            std::vector<std::uint8_t> dst(c.dw * c.dh * 4);
            scale_down_by_area(src, c.sw, c.sh, dst, c.dw, c.dh, ondrel::image::ChannelOrder::swap_red_blue, widest);
            return dst;
        };
        const auto plain = scaled_with(VectorWidth::none);
        EXPECT_EQ(scaled_with(VectorWidth::avx2), plain);
        EXPECT_EQ(scaled_with(VectorWidth::widest), plain);
    }
}

// One size after another on one thread, each differing from the last in one
// side or the vector width, then sizes scaled before, against the same
// scaling on a thread of its own.
TEST(AreaScale, EachPairOfSizesScalesAsIfItWereTheFirst) {
    using ondrel::image::VectorWidth;
    struct Step {
        ScaleCase size;
        VectorWidth widest;
    };
    std::mt19937 random(3);
    const auto src = random_picture(random, {40, 30, 0, 0});
    const auto scaled_with = [&](const Step& step) {
        std::vector<std::uint8_t> dst(step.size.dw * step.size.dh * 4);
        scale_down_by_area(src, step.size.sw, step.size.sh, dst, step.size.dw, step.size.dh,
                           ondrel::image::ChannelOrder::as_source, step.widest);
        return dst;
    };
    for (const Step step : {Step{{40, 30, 9, 7}, VectorWidth::widest}, Step{{39, 30, 9, 7}, VectorWidth::widest},
                            Step{{39, 29, 9, 7}, VectorWidth::widest}, Step{{39, 29, 8, 7}, VectorWidth::widest},
                            Step{{39, 29, 8, 6}, VectorWidth::widest}, Step{{39, 29, 8, 6}, VectorWidth::none},
                            Step{{39, 29, 8, 6}, VectorWidth::widest}, Step{{39, 29, 8, 7}, VectorWidth::widest},
                            Step{{40, 30, 9, 7}, VectorWidth::widest}}) {
        SCOPED_TRACE(testing::Message() << step.size.sw << "x" << step.size.sh << " to " << step.size.dw << "x"
                                        << step.size.dh);
        std::vector<std::uint8_t> first;
        std::thread([&] { first = scaled_with(step); }).join();
        EXPECT_EQ(scaled_with(step), first);
    }
}

TEST(AreaScale, AnUnscaledPictureIsCopiedAsItIs) {
    std::vector<std::uint8_t> src(5 * 3 * 4);
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 37);
    EXPECT_EQ(scaled(src, 5, 3, 5, 3), src);
}

}  // namespace
