/*
 * Checks how Lottie JSON is read at a given time: first which documents pass as animations, then
 * how numbers, easing, positions, bezier paths and transforms are worked out from keyframes. Each
 * test builds its JSON with js(), which throws on malformed text, and passes it with a time to one
 * evaluation function. The tests share no state, so they can run in any order. Expected values are
 * mostly halfway points that can be worked out by hand.
 */
#include "media/lottie_values.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace kestrava::lottie {
namespace {

json::value js(std::string_view text) { return json::parse(text); }

TEST(LottieParse, AcceptsOnlyAnimations) {
    auto minimal = parse(R"({"layers": []})");
    ASSERT_TRUE(minimal) << minimal.error();
    // Only layers is given, so all five numbers are the parser's defaults.
    EXPECT_EQ((std::array{minimal->fr, minimal->ip, minimal->op, minimal->w, minimal->h}),
              (std::array{60.0, 0.0, 60.0, 512.0, 512.0}));
    // All four are valid JSON but are refused with the same message: op 0 leaves no length after
    // the default ip of 0, fr is zero, layers is an object, and the root is an array.
    for (const char* refused : {R"({"op": 0, "layers": []})", R"({"fr": 0, "layers": []})", R"({"layers": {}})",
                                R"([{"layers": []}])"})
        EXPECT_EQ(parse(refused).error(), "not a Lottie animation") << refused;
    const auto broken = parse("{\n  \"layers\": [1,]\n}");
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("line 2"), std::string::npos) << broken.error();
    EXPECT_FALSE(parse(std::string(128, '[') + std::string(128, ']')));
    // At 127 levels the text still parses and only the root array is refused, so the nesting limit
    // lies between 127 and 128.
    EXPECT_EQ(parse(std::string(127, '[') + std::string(127, ']')).error(), "not a Lottie animation");
}

TEST(LottieValues, StaticAndAnimatedProperties) {
    EXPECT_EQ(value_at(js(R"({"a": 0, "k": 5})"), 0), (Numbers{5}));
    // The flag a says animated, but a bare 5 holds no keyframes, so the result is empty.
    EXPECT_EQ(value_at(js(R"({"a": 1, "k": 5})"), 0), (Numbers{}));
    EXPECT_EQ(value_at(js(R"({"k": [1, 2, 3]})"), 0), (Numbers{1, 2, 3}));

    const auto moving = js(R"({"k": [{"t": 0, "s": [0]}, {"t": 10, "s": [100]}]})");
    struct Case {
        double t, value;
    } cases[] = {{-5, 0}, {0, 0}, {2.5, 25}, {10, 100}, {20, 100}};
    // At 2.5 a quarter of the way from 0 to 100 gives 25; times outside the keyframes take the
    // nearest end's value.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(scalar_at(moving, c.t), c.value) << c.t;
    // Here the first keyframe carries its own end value e and the last has only a time, so time 5
    // gives 25 and anything past 10 stays at 50.
    const auto old_style = js(R"({"k": [{"t": 0, "s": [0], "e": [50]}, {"t": 10}]})");
    EXPECT_DOUBLE_EQ(scalar_at(old_style, 5), 25);
    EXPECT_DOUBLE_EQ(scalar_at(old_style, 20), 50);

    // Only the integer 1 holds the start value; true and 1.0 are ignored, so those two interpolate
    // to 50.
    for (const char* hold : {"1", "true", "1.0"}) {
        const auto held = js(std::string(R"({"k": [{"t": 0, "s": [0], "h": )") + hold + R"(}, {"t": 10, "s": [100]}]})");
        EXPECT_DOUBLE_EQ(scalar_at(held, 5), std::string_view(hold) == "1" ? 0 : 50) << hold;
    }
}

TEST(LottieValues, Easing) {
    const auto linear = js(R"({"o": {"x": [0], "y": [0]}, "i": {"x": [1], "y": [1]}})");
    for (double x : {0.1, 0.5, 0.9}) EXPECT_NEAR(ease(linear, 0, x), x, 1e-4);
    const auto steep = js(R"({"o": {"x": [0.9], "y": [0]}, "i": {"x": [1], "y": [0.1]}})");
    // Both ends must come out exact even on a steep curve, hence EXPECT_EQ and no tolerance.
    EXPECT_EQ(ease(steep, 0, 0.0), 0.0);
    EXPECT_EQ(ease(steep, 0, 1.0), 1.0);
    EXPECT_EQ(ease(js("{}"), 0, 0.3), 0.3);
    const auto per_component = js(R"({"o": {"x": [0.1, 0.9], "y": [0.1, 0.9]}, "i": {"x": [0.1, 0.9], "y": [0.1, 0.9]}})");
    const auto reference = [](double h) {
        return js(R"({"o": {"x": [)" + std::to_string(h) + R"(], "y": [)" + std::to_string(h) + R"(]}, "i": {"x": [)" +
                  std::to_string(h) + R"(], "y": [)" + std::to_string(h) + "]}}");
    };
    // Component 1 uses its own handles of 0.9, while component 2 lies past the arrays and falls
    // back to the first entry, 0.1.
    EXPECT_DOUBLE_EQ(ease(per_component, 1, 0.3), ease(reference(0.9), 0, 0.3));
    EXPECT_DOUBLE_EQ(ease(per_component, 2, 0.3), ease(reference(0.1), 0, 0.3));
}

TEST(LottieValues, PointsAlongCurvesAndSplitPositions) {
    const auto straight = js(R"({"k": [{"t": 0, "s": [0, 0, 7], "to": [0, 0], "ti": [0, 0]}, {"t": 10, "s": [10, 20, 7]}]})");
    EXPECT_EQ(value_at(straight, 5), (Numbers{5, 10, 7}));
    const auto curved = js(R"({"k": [{"t": 0, "s": [0, 0, 7], "to": [0, 10], "ti": [0, 10]}, {"t": 10, "s": [10, 0, 7]}]})");
    // The handles are offsets from their own points, so the control points are (0,0), (0,10),
    // (10,10) and (10,0). Halfway, x is (30 + 10) / 8 = 5 and y is (30 + 30) / 8 = 7.5. Unlike the
    // straight case, a curved move drops the third coordinate.
    const auto mid = value_at(curved, 5);
    ASSERT_EQ(mid.size(), 2u);
    EXPECT_DOUBLE_EQ(mid[0], 5);
    EXPECT_DOUBLE_EQ(mid[1], 7.5);
    EXPECT_EQ(point_at(js(R"({"s": true, "x": {"k": 3}, "y": {"k": 4}})"), 0), (std::pair{3.0, 4.0}));
    EXPECT_EQ(point_at(js("null"), 0), (std::pair{0.0, 0.0}));
}

TEST(LottieValues, PathsMorphOverTheStartPathsVertices) {
    auto path = [](int count) {
        json::array v, t;
        for (int k = 0; k < count; ++k) v.push_back(json::array{k * 10, 0}), t.push_back(json::array{0, 0});
        return json::value{{"v", v}, {"i", t}, {"o", t}, {"c", true}};
    };
    json::value five_to_three = {{"k", json::array{json::value{{"t", 0}, {"s", json::array{path(5)}}},
                                                   json::value{{"t", 10}, {"s", json::array{path(3)}}}}}};
    // Raising the end path to y 100 makes a vertex's pull towards it visible, since x is the same
    // in both paths.
    for (auto& v : five_to_three.at("k").at(1).at("s").at(0).at("v").as_array()) v.as_array()[1] = 100;
    auto morphed = bezier_at(five_to_three, 5);
    ASSERT_TRUE(morphed);
    ASSERT_EQ(morphed->vertices.size(), 5u);
    EXPECT_TRUE(morphed->closed);
    EXPECT_EQ(morphed->vertices[2].y, 50);  // towards the end path
    EXPECT_EQ(morphed->vertices[3].x, 35);  // towards the start path's fifth vertex
    EXPECT_EQ(morphed->vertices[4].x, 40);  // stays
    EXPECT_FALSE(parse_bezier(js(R"({"v": [], "i": []})")));
}

TEST(LottieValues, TransformGroups) {
    // A single scale number sets only sx and leaves sy at 1, and an opacity of 250 is clamped to
    // 1.
    auto [scale_only, opacity] = transform_at(js(R"({"s": {"k": [50]}, "o": {"k": 250}})"), 0);
    EXPECT_EQ(scale_only.sx, 0.5f);
    EXPECT_EQ(scale_only.sy, 1.0f);
    EXPECT_EQ(opacity, 1.0f);
    auto [turned, full] = transform_at(js(R"({"r": {"k": 90}})"), 0);
    const auto [x, y] = turned.apply(1, 0);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 1, 1e-6);
    EXPECT_EQ(full, 1.0f);
    auto [placed, half] = transform_at(js(R"({"a": {"k": [5, 5]}, "p": {"k": [100, 50]}, "o": {"k": 50}})"), 0);
    // The anchor point (5, 5) must land exactly on the position (100, 50).
    EXPECT_EQ(placed.apply(5, 5), (std::pair{100.0, 50.0}));
    EXPECT_EQ(half, 0.5f);
    EXPECT_EQ(transform_at(js("null"), 0).first.sx, 1.0f);
}

}  // namespace
}  // namespace kestrava::lottie
