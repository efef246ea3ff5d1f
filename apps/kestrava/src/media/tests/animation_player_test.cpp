/*
 * Drives the player by hand from the first sight of a picture to its frames. The stepped clock
 * measures waiting and idle time, while the input time in ManualFrames picks the frame to show.
 * Bytes come from answers the tests set, and with no decoding threads a queued decode runs when
 * decode_one_queued is called. animated_frame returns a frame URI, which goes back through the
 * registry to get the image; entries live in a table guarded by its mutex.
 */
#include "media/animation_player.hpp"

#include <gtest/gtest.h>

#include "media/animation_keys.hpp"
#include "media/registry.hpp"
#include "media/tests/image_fixtures.hpp"
#include "media/tests/pipeline_fixture.hpp"

namespace kestrava::video {
namespace {

using namespace std::chrono_literals;
namespace fx = media_fixtures;

// Redraw requests are noted in seconds instead of being carried out. A test raises pass_number
// itself, and a gap in the numbers stands for a pass in which the picture wasn't shown.
class ManualFrames final : public FrameClock {
public:
    uint64_t pass_number = 1;
    double time_s = 0;
    float predicted = 0;
    std::vector<double> redraws;

    uint64_t pass() const override { return pass_number; }
    double input_time() const override { return time_s; }
    float predicted_frame_time() const override { return predicted; }
    void request_redraw_after(double seconds) override { redraws.push_back(seconds); }
};

// An address without a set answer stays Pending, which lets a test hold an animation at the
// fetching step. The asked list shows whether and under which address a fetch took place.
class FixedBytes final : public media::BytesLoader {
public:
    std::unordered_map<std::string, media::BytesPoll> answers;
    std::vector<std::string> asked;
    std::string_view id() const override { return "fixed"; }
    media::BytesPoll load(media::Registry&, std::string_view uri) override {
        asked.emplace_back(uri);
        auto it = answers.find(std::string(uri));
        return it == answers.end() ? media::BytesPoll{media::Pending{}} : it->second;
    }
    void forget(std::string_view) override {}
    void forget_all() override {}
    std::size_t byte_size() const override { return 0; }
};

// The times are the frames' end times, so {100, 200, 300} means three frames of 100 ms. Every byte
// of frame i is i.
std::shared_ptr<Animation> animation_of(std::vector<uint64_t> times, size_t side = 2) {
    auto animation = std::make_shared<Animation>();
    for (size_t i = 0; i < times.size(); ++i)
        animation->frames.push_back(std::make_shared<const ColorImage>(
            ColorImage{{side, side}, std::vector<uint8_t>(side * side * 4, uint8_t(i))}));
    // Moved after the loop, which still reads its size.
    animation->times = std::move(times);
    return animation;
}

class PlayerTest : public testing::Test {
protected:
    PlayerTest() { registry.add(std::shared_ptr<media::BytesLoader>(bytes)); }

    // Places an entry straight into a chosen state, past fetching and decoding. The key is used as
    // given, so it must be what animation_key makes of the URI the test asks for.
    void put(const std::string& key, AnimEntry entry) {
        std::lock_guard lock(player.table()->mutex);
        player.table()->entries[key] = std::move(entry);
    }
    // False both for an entry in another state and for a missing one.
    template <typename State>
    bool is(const std::string& key) {
        std::lock_guard lock(player.table()->mutex);
        auto it = player.table()->entries.find(key);
        return it != player.table()->entries.end() && std::holds_alternative<State>(it->second);
    }

    fx::StepClock clock;
    ManualFrames frames;
    std::shared_ptr<FixedBytes> bytes = std::make_shared<FixedBytes>();
    media::Registry registry;
    // Declared last because it takes the registry and the clock, which must exist before it and
    // outlive it. With zero threads nothing is decoded behind the test's back.
    Player player{registry, [this] {
                      PlayerConfig config;
                      config.clock = clock.clock();
                      config.threads = 0;
                      return config;
                  }()};
};

// The redraw falls on the first multiple of 33 at or after the frame's end: 1020 gives 1023, 23 ms
// after 1000. For 1014 that point would be just 10 ms away from 1013, so the next one, 1056, is
// taken: 43 ms.
TEST(RedrawDelay, OnThe33MillisecondGrid) {
    EXPECT_EQ(redraw_delay_ms(1000, 1020), 23u);
    EXPECT_EQ(redraw_delay_ms(1013, 1014), 43u);
    EXPECT_EQ(redraw_delay_ms(0, 33), 33u);
}

// Loading starts after the picture has been shown for 100 ms without a missed pass, so that
// scrolling past it costs no fetch. Until then the answer is empty and a redraw is requested for
// the time still left.
TEST_F(PlayerTest, AnImageSeenInPassingIsNotLoaded) {
    const std::string url = "https://c/a.gif";
    EXPECT_FALSE(player.animated_frame(frames, url, true));
    EXPECT_EQ(frames.redraws, (std::vector<double>{0.1}));
    clock.advance(60ms), frames.pass_number = 3;  // a pass was missed: the wait starts again
    EXPECT_FALSE(player.animated_frame(frames, url, true));
    clock.advance(60ms), frames.pass_number = 4;
    EXPECT_FALSE(player.animated_frame(frames, url, true));
    // The wait began anew at pass 3, 60 ms ago, which leaves 40 ms.
    EXPECT_NEAR(frames.redraws.back(), 0.04, 1e-9);
    EXPECT_TRUE(bytes->asked.empty());
    EXPECT_FALSE(player.is_requested(url));
    EXPECT_FALSE(player.animated_frame(frames, "https://c/other.gif", false));  // animate clear: nothing starts
    EXPECT_FALSE(player.is_requested("https://c/other.gif"));

    bytes->answers["https://c/a.gif"] = media::BytesReady{media::SharedBytes::adopt(fx::gif(3, 3, 4, 0)), {}};
    clock.advance(40ms), frames.pass_number = 5;
    EXPECT_FALSE(player.animated_frame(frames, url, true));  // 100 ms: loading starts
    EXPECT_EQ(bytes->asked, (std::vector<std::string>{"https://c/a.gif"}));
    EXPECT_TRUE(player.is_requested(url));
    EXPECT_TRUE(player.decode_one_queued());
    // 1000 % 400 = 200 is where frame 1 ends; an end time already belongs to the next frame, hence
    // frame 2.
    frames.time_s = 1.0;
    EXPECT_EQ(player.animated_frame(frames, url, true), frame_uri(animation_key(url), 2));  // 4 × 100 ms, at 200 ms
    EXPECT_NEAR(frames.redraws.back(), 0.122, 1e-9);                                      // ends at 1100, grid 1122
    // The registry can serve this URI because the player has put its own image loader there; the
    // test added just the bytes loader.
    auto frame = registry.load_image(*player.animated_frame(frames, url, true));
    ASSERT_TRUE(std::holds_alternative<media::SharedImage>(frame));
    EXPECT_EQ(std::get<media::SharedImage>(frame)->size, (media::Size{3, 3}));
}

// Frames end at 100, 200 and 300. Position 300 wraps to frame 0 with at_position but holds frame 2
// with until_end.
TEST_F(PlayerTest, ChoosesTheFrameByMode) {
    put("k", Ready{animation_of({100, 200, 300}), {}});
    frames.time_s = 1.25;  // 1250 % 300 = 50
    struct Case {
        uint64_t position;
        PlayMode mode;
        uint64_t frame;
    } cases[] = {{250, PlayMode::at_position, 2}, {300, PlayMode::at_position, 0}, {150, PlayMode::until_end, 1},
                 {300, PlayMode::until_end, 2}, {999, PlayMode::looping, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(player.animated_frame(frames, "k", true, c.position, c.mode), frame_uri("k", c.frame)) << c.position;
    // Cleared since the cases above may have asked for redraws of their own.
    frames.redraws.clear();
    player.animated_frame(frames, "k", true, 400, PlayMode::until_end);
    EXPECT_TRUE(frames.redraws.empty());  // past the end: the last frame stays

    // Neither has anything to animate: a single frame never changes, and a total length of 0 can't
    // serve as divisor for the position.
    put("one", Ready{animation_of({100}), {}});
    put("zero", Ready{animation_of({0, 0}), {}});
    for (const char* key : {"one", "zero"}) EXPECT_EQ(player.animated_frame(frames, key, true), frame_uri(key, 0));
    EXPECT_EQ(player.animated_frame(frames, "k", false), frame_uri("k", 0));
    EXPECT_TRUE(frames.redraws.empty());
}

// Two frames of 1000 × 1000 × 4 bytes make 8,000,000 per large animation, so together they exceed
// the 12,582,912 allowed. Reducing the one shown a second earlier is enough, and the other keeps
// playing.
TEST_F(PlayerTest, TheBudgetReducesIdleAndLeastRecentlyShownAnimations) {
    const auto start = clock.clock()();
    put("idle", Ready{animation_of({10, 20}), start});
    clock.advance(10s);
    put("old", Ready{animation_of({10, 20}, 1000), clock.clock()()});  // 8 MB each
    clock.advance(1s);
    put("shown", Ready{animation_of({10, 20}, 1000), clock.clock()()});
    enforce_budget_on(*player.table());
    EXPECT_TRUE(is<Still>("idle"));   // idle 10 s
    EXPECT_TRUE(is<Still>("old"));    // 16 MB is over 12 MiB, and it was shown longest ago
    EXPECT_TRUE(is<Ready>("shown"));  // on screen now

    // Shown again, the reduced one is decoded anew from its bytes.
    bytes->answers["old"] = media::BytesReady{media::SharedBytes::adopt(fx::gif(3, 3, 2)), {}};
    player.animated_frame(frames, "old", true);
    {
        // The block ends the lock before the decode below stores its result in the same table.
        // Until then the still remains in place, marked for reloading.
        std::lock_guard lock(player.table()->mutex);
        EXPECT_TRUE(std::get<Still>(player.table()->entries["old"]).reload);
    }
    EXPECT_TRUE(player.decode_one_queued());
    EXPECT_TRUE(is<Ready>("old"));
}

TEST_F(PlayerTest, TheFrameLoader) {
    auto loader = VideoLoader(player.table(), nullptr);
    // NotSupported leaves the URI to the other image loaders; it is the answer both without a
    // frame number and with one that doesn't parse.
    EXPECT_TRUE(std::holds_alternative<media::NotSupported>(loader.load(registry, "https://c/a.gif?")));
    EXPECT_TRUE(std::holds_alternative<media::NotSupported>(loader.load(registry, "k#vframe=x")));
    put("k", Still{animation_of({0}), false});
    // A still has one frame, and it answers for whatever frame number is asked, so frame URIs
    // handed out earlier keep working.
    auto frame = registry.load_image("k#vframe=+7");
    ASSERT_TRUE(std::holds_alternative<media::SharedImage>(frame));
    put("bad", Failed{"damaged GIF image"});
    EXPECT_EQ(std::get<media::LoadError>(registry.load_image("bad#vframe=0")).message, "damaged GIF image");
    EXPECT_TRUE(player.has_failed("bad"));
    // Bytes that cannot be fetched count as failed while the animation waits
    // for them; asked for again once they can be had, it loads.
    EXPECT_FALSE(player.animated_frame(frames, "https://c/gone.gif", true));
    bytes->answers["https://c/gone.gif"] = media::LoadError{"no route"};
    EXPECT_EQ(std::get<media::LoadError>(registry.load_image("https://c/gone.gif?#vframe=0")).message, "no route");
    EXPECT_TRUE(player.has_failed("https://c/gone.gif"));
    bytes->answers["https://c/gone.gif"] = media::BytesReady{media::SharedBytes::adopt(fx::gif(3, 3, 2)), {}};
    // Now the bytes are there but not yet decoded: the failure is replaced by a waiting decode.
    EXPECT_TRUE(std::holds_alternative<media::Pending>(registry.load_image("https://c/gone.gif?#vframe=0")));
    EXPECT_FALSE(player.has_failed("https://c/gone.gif"));
    EXPECT_TRUE(std::holds_alternative<media::Pending>(registry.load_image("https://c/slow.gif?#vframe=0")));
    EXPECT_FALSE(player.is_requested("https://c/slow.gif"));  // bytes pending: no entry yet

    // Forgetting one frame's URI drops the whole animation, not just that frame.
    registry.forget_image("k#vframe=3");
    EXPECT_FALSE(player.is_requested("k"));
}

// The queued decode can't be called back: it still runs, but its result finds no entry and is
// thrown away. Storing it would bring back an animation that was just forgotten.
TEST_F(PlayerTest, AResultForAForgottenAnimationIsDropped) {
    bytes->answers["https://c/f.gif"] = media::BytesReady{media::SharedBytes::adopt(fx::gif(3, 3, 2)), {}};
    registry.load_image("https://c/f.gif?#vframe=0");
    EXPECT_TRUE(is<Loading>("https://c/f.gif?"));
    registry.forget_image("https://c/f.gif");
    EXPECT_TRUE(player.decode_one_queued());
    EXPECT_FALSE(player.is_requested("https://c/f.gif"));
}

}  // namespace
}  // namespace kestrava::video
