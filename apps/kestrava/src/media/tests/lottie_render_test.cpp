#include "media/lottie_render.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include "media/animated_decode.hpp"

namespace kestrava::lottie {
namespace {

using Pixel = std::array<uint8_t, 4>;

Document doc(std::string_view text) {
    auto parsed = parse(text);
    EXPECT_TRUE(parsed) << parsed.error();
    return parsed ? std::move(*parsed) : Document{};
}

std::string solid(std::string_view colour, double w, double h, std::string extra = "") {
    return R"({"ty": 1, "sw": )" + std::to_string(w) + R"(, "sh": )" + std::to_string(h) + R"(, "sc": ")" +
           std::string(colour) + "\"" + extra + "}";
}

std::string rect_fill(double x, double y, double w, double h) {
    return R"({"ty": "rc", "p": {"k": [)" + std::to_string(x + w / 2) + "," + std::to_string(y + h / 2) +
           R"(]}, "s": {"k": [)" + std::to_string(w) + "," + std::to_string(h) + "]}}";
}

TEST(LottieRender, SizesAndTheScaleToTheCanvas) {
    const auto wide = doc(R"({"w": 512, "h": 256, "layers": [)" + solid("#ff0000", 512, 256) + "]}");
    EXPECT_FALSE(render_frame(wide, 0, 0));
    EXPECT_FALSE(render_frame(wide, 536'870'912, 0));
    EXPECT_EQ(render_frame(wide, 1, 0)->size, (std::array<std::size_t, 2>{1, 1}));
    auto frame = render_frame(wide, 160, 0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixel(10, 10), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(frame->pixel(10, 78), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(frame->pixel(10, 81), (Pixel{0, 0, 0, 0}));
}

TEST(LottieRender, SolidColours) {
    struct Case {
        const char* colour;
        Pixel pixel;
    } cases[] = {{"#ff0000", {255, 0, 0, 255}}, {"ff0000", {255, 0, 0, 255}}, {"##ff0000", {255, 0, 0, 255}},
                 {"red", {0, 0, 0, 255}},        {"#", {0, 0, 0, 255}}};
    for (const auto& c : cases) {
        auto frame = render_frame(doc(R"({"w": 8, "h": 8, "layers": [)" + solid(c.colour, 8, 8) + "]}"), 8, 0);
        EXPECT_EQ(frame->pixel(4, 4), c.pixel) << c.colour;
    }
    auto half = render_frame(doc(R"({"w": 8, "h": 8, "layers": [)" +
                                 solid("#ffffff", 8, 8, R"(, "ks": {"o": {"k": 50}})") + "]}"),
                             8, 0);
    EXPECT_EQ(half->pixel(4, 4)[3], 127);
}

TEST(LottieRender, ParentChainsStopAt32Steps) {
    const auto layers = boost::json::parse(R"([{"ind": 1, "parent": 1, "ks": {"p": {"k": [1, 0]}}}])").as_array();
    EXPECT_FLOAT_EQ(layer_transform(layers, layers[0], 0, 0).tx, 33.0f);  // itself and 32 parents
    const auto pair = boost::json::parse(R"([{"ind": 1, "parent": 2, "ks": {"p": {"k": [1, 0]}}},
                                             {"ind": 2, "parent": 1, "ks": {"p": {"k": [10, 0]}}}])").as_array();
    EXPECT_FLOAT_EQ(layer_transform(pair, pair[0], 0, 0).tx, 17 * 1 + 16 * 10);
}

TEST(LottieRender, PrecompositionsStopAtDepth8) {
    // Each level of asset "a" holds itself and a 10 % white solid: eight levels are drawn.
    const std::string asset = R"({"id": "a", "layers": [{"ty": 0, "refId": "a"}, )" +
                              solid("#ffffff", 8, 8, R"(, "ks": {"o": {"k": 10}})") + "]}";
    auto frame = render_frame(doc(R"({"w": 8, "h": 8, "assets": [)" + asset + R"(], "layers": [{"ty": 0, "refId": "a"}]})"), 8, 0);
    const double expected = 255 * (1 - std::pow(1 - 25 / 255.0, 8));
    EXPECT_NEAR(frame->pixel(4, 4)[3], expected, 2);
}

TEST(LottieRender, TrackMattesAndMasks) {
    const std::string left = solid("#ffffff", 4, 8, R"(, "td": 1)");
    auto matted = [&](int tt) {
        return render_frame(doc(R"({"w": 8, "h": 8, "layers": [)" + left + "," +
                                solid("#ff0000", 8, 8, R"(, "tt": )" + std::to_string(tt)) + "]}"),
                            8, 0);
    };
    auto alpha = matted(1);
    EXPECT_EQ(alpha->pixel(1, 4), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(alpha->pixel(6, 4)[3], 0);
    auto inverted = matted(2);
    EXPECT_EQ(inverted->pixel(1, 4)[3], 0);
    EXPECT_EQ(inverted->pixel(6, 4), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(matted(5)->pixel(6, 4)[3], 0);  // any other type: alpha

    const std::string mask_shape = R"("pt": {"k": {"c": true, "v": [[0,0],[4,0],[4,8],[0,8]], "i": [[0,0],[0,0],[0,0],[0,0]], "o": [[0,0],[0,0],[0,0],[0,0]]}})";
    for (auto [mode, masked] : {std::pair{std::string(R"("mode": "a", )"), true}, {std::string(), true},
                                {std::string(R"("mode": "s", )"), false}, {std::string(R"("mode": "add", )"), false}}) {
        auto frame = render_frame(doc(R"({"w": 8, "h": 8, "layers": [)" +
                                      solid("#00ff00", 8, 8, R"(, "masksProperties": [{)" + mode + mask_shape + "}]") + "]}"),
                                  8, 0);
        EXPECT_EQ(frame->pixel(6, 4)[3], masked ? 0 : 255) << mode;
        EXPECT_EQ(frame->pixel(1, 4)[3], 255) << mode;
    }
}

TEST(LottieRender, ShapesFillsAndTrims) {
    auto shapes = [](std::string items) {
        return render_frame(doc(R"({"w": 8, "h": 8, "layers": [{"ty": 4, "shapes": [)" + items + "]}]}"), 8, 0);
    };
    const std::string two = rect_fill(0, 0, 6, 8) + "," + rect_fill(2, 0, 6, 8);
    auto union_fill = shapes(two + R"(, {"ty": "fl", "c": {"k": [0, 0, 1]}, "o": {"k": 100}})");
    EXPECT_EQ(union_fill->pixel(4, 4), (Pixel{0, 0, 255, 255}));
    auto even_odd = shapes(two + R"(, {"ty": "fl", "c": {"k": [0, 0, 1]}, "r": 2})");
    EXPECT_EQ(even_odd->pixel(4, 4)[3], 0);
    EXPECT_EQ(even_odd->pixel(1, 4)[3], 255);
    auto fill_first = shapes(R"({"ty": "fl", "c": {"k": [1, 0, 0]}}, )" + two);
    EXPECT_EQ(fill_first->pixel(4, 4)[3], 0);

    const Polyline line{{0, 0}, {10, 0}};
    const auto middle = trim_path(line, 0.25, 0.75);
    ASSERT_TRUE(middle);
    EXPECT_EQ(*middle, (Polyline{{2.5, 0}, {7.5, 0}}));
    EXPECT_FALSE(trim_path(Polyline{{1, 1}}, 0, 1));
    const auto point = trim_path(line, 0.5, 0.5);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->front(), point->back());
}

TEST(LottieRender, GradientStops) {
    const auto stops = gradient_stops(2, {0, 1, 0, 0, 1, 1.2, 0, 0, 0, 1, 1, 0.5}, 1.0f);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].r, 1);
    EXPECT_EQ(stops[0].a, 1);
    EXPECT_EQ(stops[1].r, 0);  // 1.2 is out of range: opaque black
    EXPECT_EQ(stops[1].a, 1);
    const auto faded = gradient_stops(1, {0.5, 0, 1, 0, 0, 1, 1, 0}, 1.0f);
    EXPECT_DOUBLE_EQ(faded[0].a, 0.5);
}

TEST(LottieStickers, SizeAndFramesFromTheKey) {
    const std::string sticker = R"({"fr": 60, "ip": 0, "op": 30, "w": 8, "h": 8, "layers": [)" + solid("#ff0000", 8, 8) + "]}";
    struct Case {
        const char* key;
        size_t side, frames;
    } cases[] = {{"https://c/s.json#lottie=8", 16, 15}, {"https://c/s.json#lottie=9999", 512, 15},
                 {"https://c/s.json#lottie=abc,still", 160, 1}, {"https://c/s.json#lottie=64,stills", 64, 15},
                 {"https://c/s.json", 160, 15}};
    for (const auto& c : cases) {
        auto animation = video::decode_animation(c.key, "  " + sticker);
        ASSERT_TRUE(animation) << c.key << ": " << animation.error();
        EXPECT_EQ((*animation)->frame(0)->size[0], c.side) << c.key;
        EXPECT_EQ((*animation)->frame_count(), c.frames) << c.key;
    }
    auto long_one = video::decode_animation(
        "k", R"({"fr": 30, "ip": 0, "op": 1000, "w": 8, "h": 8, "layers": []})");
    ASSERT_TRUE(long_one);
    EXPECT_EQ((*long_one)->frame_count(), 150u);
    EXPECT_EQ((*long_one)->times[0], 33u);
    EXPECT_EQ(video::decode_animation("k", R"({"layers": {}})").error(), "not a Lottie animation");
}

}  // namespace
}  // namespace kestrava::lottie
