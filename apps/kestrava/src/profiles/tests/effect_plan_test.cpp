#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "profiles/effect_plan.hpp"

namespace {

namespace effect = kestrava::ui::profile_effect;

effect::Effect read(const char* json) {
    const auto parsed = effect::read_effect(boost::json::parse(json));
    EXPECT_TRUE(parsed) << json;
    return parsed.value_or(effect::Effect{});
}

TEST(ProfileEffectConfig, AnswersWithoutAnItemOfEffectsGiveNothing) {
    for (const char* json : {R"(null)", R"([])", R"({})", R"({"items": 3})", R"({"items": [{"effects": {}}, {}]})"})
        EXPECT_FALSE(effect::read_effect(boost::json::parse(json))) << json;
}

TEST(ProfileEffectConfig, LayersWithASourceSortByZKeepingTheirOrderAmongEquals) {
    const auto e = read(R"({"items": [{"name": "no effects"}, {"animationType": 1, "reducedMotionSrc": "still.png",
        "effects": [{"src": "a", "zIndex": 5}, {"zIndex": 0}, {"src": "b", "zIndex": 2.5}, {"src": "c"},
                    {"src": "d", "zIndex": -1, "loop": "yes", "start": 12.5, "position": {"x": 3, "y": 4.5}}]}]})");
    ASSERT_EQ(e.layers.size(), 4u) << "the layer without a source is dropped";
    EXPECT_EQ(e.layers[0].src, "d");
    EXPECT_EQ(e.layers[1].src, "b") << "2.5 sorts as 0, before c by listing";
    EXPECT_EQ(e.layers[2].src, "c");
    EXPECT_EQ(e.layers[3].src, "a");
    EXPECT_FALSE(e.layers[0].loop) << "only true loops";
    EXPECT_EQ(e.layers[0].start, 12.5);
    EXPECT_EQ(e.layers[0].x, 3.0f);
    EXPECT_EQ(e.layers[0].y, 4.5f);
    EXPECT_TRUE(e.still_when_inactive);
    EXPECT_EQ(e.still, "still.png");
}

TEST(ProfileEffectConfig, AtMostSixteenLayersAreKept) {
    boost::json::array layers;
    for (int i = 0; i < 40; ++i) layers.push_back(boost::json::object{{"src", "l" + std::to_string(i)}, {"zIndex", 40 - i}});
    const auto e = read(boost::json::serialize(boost::json::object{{"items", {boost::json::object{{"effects", layers}}}}}).c_str());
    ASSERT_EQ(e.layers.size(), effect::kMaxLayers);
    EXPECT_EQ(e.layers.front().src, "l15") << "the first sixteen listed, then ordered";
}

TEST(ProfileEffectTiming, ALayerStartingAt1000MsShowsHalfASecondLaterWithARepaintThen) {
    const auto e = read(R"({"items": [{"effects": [{"src": "a", "start": 1000, "duration": 2000}]}]})");
    std::optional<effect::EffectClock> clock;
    // Loading restarts the clock; once ready it runs from the last start.
    EXPECT_FALSE(effect::elapsed_ms(clock, true, 7, 9, 10.0)) << "the first frame only starts the clock";
    EXPECT_FALSE(effect::elapsed_ms(clock, false, 7, 9, 20.0)) << "a layer still loading starts it again";
    const auto early = effect::elapsed_ms(clock, true, 7, 9, 21.4);
    ASSERT_TRUE(early);
    const auto before = effect::plan(e, *early);
    EXPECT_TRUE(before.plays.empty());
    ASSERT_TRUE(before.wake_ms);
    EXPECT_NEAR(*before.wake_ms, 100.0, 1e-6);
    EXPECT_NEAR(effect::repaint_after_seconds(*before.wake_ms), 0.101, 1e-9);
    const auto at = effect::plan(e, *effect::elapsed_ms(clock, true, 7, 9, 21.5));
    ASSERT_EQ(at.plays.size(), 1u);
    EXPECT_EQ(at.plays[0].at_ms, 0u);
    EXPECT_FALSE(at.plays[0].looping);
    EXPECT_NEAR(*at.wake_ms, 2000.0, 1e-6) << "the next change is its end";
    const auto after = effect::plan(e, 3000.5);
    EXPECT_TRUE(after.plays.empty()) << "a finished run stays hidden";
    EXPECT_FALSE(after.wake_ms);
    EXPECT_FALSE(effect::elapsed_ms(clock, true, 7, 10, 22.0)) << "another user restarts the clock";
}

TEST(ProfileEffectTiming, ALoopOf1000WithADelayOf500ShowsHidesAndRepeats) {
    const auto e = read(R"({"items": [{"effects": [{"src": "a", "duration": 1000, "loop": true, "loopDelay": 500}]}]})");
    const struct {
        double elapsed;
        bool shown;
        double wake;
    } cases[] = {{0, true, 1000}, {999, true, 1}, {1200, false, 300}, {1500, true, 1000}, {2400, true, 100}, {2600, false, 400}, {2900, false, 100}};
    for (const auto& c : cases) {
        const auto frame = effect::plan(e, c.elapsed);
        EXPECT_EQ(!frame.plays.empty(), c.shown) << c.elapsed;
        ASSERT_TRUE(frame.wake_ms) << c.elapsed;
        EXPECT_NEAR(*frame.wake_ms, c.wake, 1e-6) << c.elapsed;
    }
    const auto endless = read(R"({"items": [{"effects": [{"src": "a", "duration": 1000, "loop": true}]}]})");
    const auto looping = effect::plan(endless, 5250);
    ASSERT_EQ(looping.plays.size(), 1u);
    EXPECT_TRUE(looping.plays[0].looping);
    EXPECT_EQ(looping.plays[0].at_ms, 5250u) << "the loader wraps the time itself";
    EXPECT_FALSE(looping.wake_ms);
}

TEST(ProfileEffectStill, ReducedMotionOrAnInactiveWindowShowsTheStillImageWhenThereIsOne) {
    using effect::Showing;
    const auto asks = read(R"({"items": [{"animationType": 1, "reducedMotionSrc": "s.png", "effects": []}]})");
    const auto plain = read(R"({"items": [{"reducedMotionSrc": "s.png", "effects": []}]})");
    const auto bare = read(R"({"items": [{"animationType": 1, "effects": []}]})");
    const struct {
        const char* name;
        const effect::Effect& effect;
        bool active, reduced;
        Showing shows;
    } cases[] = {
        {"active, moving", plain, true, false, Showing::play},
        {"reduced motion", plain, true, true, Showing::still},
        {"reduced motion, no still", bare, true, true, Showing::nothing},
        {"inactive, asks for the still", asks, false, false, Showing::still},
        {"inactive, plain", plain, false, false, Showing::nothing},
    };
    for (const auto& c : cases) EXPECT_EQ(effect::what_shows(c.effect, c.active, c.reduced), c.shows) << c.name;
    EXPECT_TRUE(effect::plan(plain, 100).plays.empty());
    EXPECT_FALSE(effect::plan(plain, 100).wake_ms) << "no layers ask for no repaint";
}

TEST(ProfileEffectHover, AFullyHoveredCardShowsTheEffectAt35Percent) {
    EXPECT_EQ(effect::opacity(0.0f), 255);
    EXPECT_EQ(effect::opacity(1.0f), 89);
    EXPECT_EQ(effect::opacity(0.5f), 172);
    EXPECT_EQ(effect::kHoverFadeSeconds, 0.6f);
}

}  // namespace
