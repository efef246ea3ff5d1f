/*
 * Drives a PlayerHost frame by frame with a hand-set clock and recording views in place of native
 * ones. Each test builds a PlayerFrame for a moment, runs it through frame and then
 * apply_placement, and reads the outcome from the host, the returned result and a shared Views
 * record. The record is held by shared_ptr, so it can still be read after the host has dropped its
 * view. The clock and the frame's own time must agree, which the fixture's helper takes care of.
 */
#include "login/embed_player_host.hpp"

#include <gtest/gtest.h>

#include "login/embed_urls.hpp"

namespace kestrava::embed_view {
namespace {

using namespace std::chrono_literals;

// Views that record what the player asked of them.
struct Views {
    // Counts attempts, including those that fail, because the maker raises it before it looks at
    // failure.
    int made = 0;
    std::optional<std::string> failure;
    std::vector<std::string> calls;
    std::vector<webview::Placement> placements;
    // A copy of the channel handed to the view, through which a test plays the part of the page
    // and sends messages and link requests to the player.
    std::optional<PlayerChannel> channel;  // of the last view made
};

// Placements go to their own list and not into calls, so calls.back() still names the last show,
// hide or page change.
class RecordingView final : public PlayerView {
public:
    explicit RecordingView(std::shared_ptr<Views> views) : views_(std::move(views)) {}
    void place(const webview::Placement& placement) override { views_->placements.push_back(placement); }
    void set_hidden(bool hidden) override { views_->calls.push_back(hidden ? "hide" : "show"); }
    void set_background(Rgb) override {}
    // Telling the blank page from a player page is enough here, since stopping a player shows up
    // as a blank entry.
    void show_page(std::string html, std::string) override {
        views_->calls.push_back(html == blank_page() ? "blank" : "page");
    }

private:
    std::shared_ptr<Views> views_;
};

constexpr std::uint64_t kChannel = 77;
constexpr PlayerId kId{{1, 2, kChannel}};
constexpr webview::Rect kRect{10, 10, 330, 190};

class PlayerHostTest : public testing::Test {
protected:
    // The maker captures the shared_ptr by value but reads failure through it on every call, so a
    // test can turn failures on and off after the host exists. The clock reads the now member.
    PlayerHostTest()
        : host([views = views](ViewSetup setup) -> std::expected<std::unique_ptr<PlayerView>, std::string> {
              views->channel = setup.channel;
              ++views->made;
              if (views->failure) return std::unexpected(*views->failure);
              return std::make_unique<RecordingView>(views);
          },
          [this] { return now; }) {}

    // Moves the clock and the frame's time together; a frame with a time of its own would disagree
    // with what the host reads. Without an area the embed is not on screen in that frame.
    PlayerFrame at(Instant when, bool with_area = true) {
        now = when;
        PlayerFrame frame{.now = when, .selected_channel = kChannel, .area = {}, .warm_since = {}, .screen = {0, 0, 1920, 1080}};
        if (with_area) frame.area = PlayerArea{.uncovered = true, .id = {1, 2}, .rect = kRect, .clip = {0, 0, 800, 600}};
        return frame;
    }
    // A frame, then the next frame's placement step.
    PlayerFrameResult run(const PlayerFrame& frame) {
        // frame decides what should be shown and apply_placement then moves the view, so checks on
        // placements need both calls.
        auto result = host.frame(frame);
        host.apply_placement(frame.pixels_per_point);
        return result;
    }
    void press_play(Instant when) {
        host.request_play({.address = "https://www.youtube.com/embed/x", .clicked_at = when, .id = kId, .background = {0, 0, 0, 255}});
    }

    Instant t0 = Instant{} + 1h;
    Instant now = t0;
    // Must be declared before host: members are initialised in declaration order, and host's maker
    // copies this pointer.
    std::shared_ptr<Views> views = std::make_shared<Views>();
    PlayerHost host;
};

TEST_F(PlayerHostTest, AnEmbedShownFor100MsWarmsUpOneView) {
    // The wait is inclusive: nothing at 50 ms, one view at exactly 100 ms, and still that one at
    // 400 ms.
    for (auto [shown, made] : {std::pair{50ms, 0}, {100ms, 1}, {400ms, 1}}) {
        auto frame = at(t0 + shown, false);
        frame.warm_since = t0;
        run(frame);
        EXPECT_EQ(views->made, made) << shown.count();
    }
    EXPECT_FALSE(host.player()->current());
    EXPECT_FALSE(host.player()->shown());  // warmed up, hidden until it plays

    // Pressing play reuses it.
    press_play(t0 + 500ms);
    run(at(t0 + 600ms));
    // Still one view, so the warmed-up one was used and playing did not build a second.
    EXPECT_EQ(views->made, 1);
    EXPECT_EQ(host.player()->current(), kId);
    EXPECT_TRUE(host.player()->shown());
}

TEST_F(PlayerHostTest, AFailedWarmUpIsDroppedForThisShowing) {
    views->failure = "no display";
    auto frame = at(t0 + 200ms, false);
    frame.warm_since = t0;
    const auto result = run(frame);
    // Tells the caller to forget when the embed appeared, so that the failed warm-up is not tried
    // again on every frame. The failure gives no view and is not treated as a play error.
    EXPECT_TRUE(result.drop_warm_marker);
    EXPECT_FALSE(host.player());

    // Playing without a view makes one; its failure is a toast.
    press_play(t0 + 300ms);
    EXPECT_EQ(run(at(t0 + 400ms)).errors, (std::vector<std::string>{"Couldn't open the player: no display"}));
    // A failed play is used up as well; otherwise each following frame would try again and repeat
    // the message.
    EXPECT_FALSE(host.pending_play());
    views->failure.reset();
    press_play(t0 + 500ms);
    run(at(t0 + 600ms));
    ASSERT_TRUE(host.player());
    EXPECT_EQ(host.player()->current(), kId);
    EXPECT_EQ(views->placements.back(), webview::place(kRect, {0, 0, 800, 600}, 1));
}

// A request is kept for three seconds and only for its own channel; whether it plays or not, one
// frame uses it up.
TEST_F(PlayerHostTest, APlayRequestLivesThreeSecondsWhileItsChannelIsSelected) {
    struct Case {
        std::chrono::milliseconds after;
        std::optional<std::uint64_t> channel;
        bool plays;
    };
    // 3000 ms still plays and 3001 ms does not. The last two cases are well within the time, so it
    // is the other channel, or no channel, that stops them.
    for (const Case c : {Case{3000ms, kChannel, true}, Case{3001ms, kChannel, false}, Case{10ms, 78, false},
                         Case{10ms, std::nullopt, false}}) {
        // Each case gets its own host, so no view or request is left over from the case before.
        PlayerHost fresh([views = views](ViewSetup) -> std::expected<std::unique_ptr<PlayerView>, std::string> {
            return std::make_unique<RecordingView>(views);
        }, [this] { return now; });
        fresh.request_play({.address = "https://player.vimeo.com/video/1", .clicked_at = t0, .id = kId});
        auto frame = at(t0 + c.after);
        frame.selected_channel = c.channel;
        fresh.frame(frame);
        EXPECT_EQ(fresh.player() != nullptr, c.plays) << c.after.count();
        EXPECT_FALSE(fresh.pending_play());
    }
}

// Separates hiding from stopping: an embed out of sight keeps its player, a change of channel ends
// it, and the idle view is released 120 seconds after the stop.
TEST_F(PlayerHostTest, LeavingTheChannelStopsAndTheStoppedViewGoesAfter120Seconds) {
    press_play(t0);
    run(at(t0));
    ASSERT_TRUE(host.player()->shown());

    // Scrolled away: only the view hides; the player keeps playing.
    run(at(t0 + 1s, false));
    EXPECT_FALSE(host.player()->shown());
    EXPECT_TRUE(host.player()->current());
    run(at(t0 + 2s));
    EXPECT_TRUE(host.player()->shown());

    // Another channel: stopped at once, on the blank page.
    auto elsewhere = at(t0 + 3s, false);
    elsewhere.selected_channel = 5;
    auto result = run(elsewhere);
    EXPECT_FALSE(host.player()->current());
    EXPECT_EQ(views->calls.back(), "hide");
    EXPECT_EQ(std::count(views->calls.begin(), views->calls.end(), "blank"), 1);
    // The host asks for a repaint at the moment the view is due to go, as otherwise an idle window
    // might draw no frame to release it in.
    EXPECT_EQ(result.repaint_after, std::chrono::milliseconds(120s));

    // The stop was at t0 + 3 s, so at 122.5 s half a second of the 120 is left.
    result = run(at(t0 + 3s + 119500ms, false));
    EXPECT_EQ(result.repaint_after, 500ms);
    ASSERT_TRUE(host.player());
    // 123 s is exactly 3 + 120, so the limit itself already releases the view.
    run(at(t0 + 123s, false));
    EXPECT_FALSE(host.player());
}

TEST_F(PlayerHostTest, FullScreenCoversTheScreenAndCoveredOrTinyAreasHide) {
    press_play(t0);
    run(at(t0));
    const auto placed = views->placements.size();
    run(at(t0 + 16ms));
    EXPECT_EQ(views->placements.size(), placed);  // unchanged: not placed again

    struct Case {
        bool uncovered;
        float visible_height;
        bool shown;
    };
    // Both conditions are needed: at least 2 points of height in view and nothing on top. 1.9 is
    // too little, 2.0 is enough, and a fully visible 180 still hides when covered.
    for (const Case c : {Case{true, 1.9f, false}, Case{true, 2.0f, true}, Case{false, 180.0f, false}, Case{true, 180.0f, true}}) {
        auto frame = at(t0 + 1s);
        frame.area->uncovered = c.uncovered;
        // The area ends at y = 190, so starting the clip at 190 minus the wanted height leaves
        // just that much of it visible; for 2.0 the clip starts at 188.
        frame.area->clip = {0, kRect.max_y - c.visible_height, 800, 600};
        run(frame);
        EXPECT_EQ(host.player()->shown(), c.shown) << c.uncovered << " " << c.visible_height;
    }

    // Full screen, even with the area clipped away to nothing; then back; links pass on.
    views->channel->on_message("fs1", "https://kestrava.localhost/?n=1");
    views->channel->on_new_window("https://www.youtube.com/watch?v=x");
    auto clipped = at(t0 + 2s);
    // This clip ends at 1 while the area starts at 10, so they do not overlap; full screen has to
    // ignore that and use the screen's rectangle for both area and clip.
    clipped.area->clip = {0, 0, 1, 1};
    EXPECT_EQ(run(clipped).links, (std::vector<std::string>{"https://www.youtube.com/watch?v=x"}));
    EXPECT_EQ(views->placements.back(), webview::place({0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1));
    EXPECT_TRUE(host.player()->shown());
    views->channel->on_message("fs0", "https://kestrava.localhost/?n=1");
    run(at(t0 + 3s));
    EXPECT_EQ(views->placements.back(), webview::place(kRect, {0, 0, 800, 600}, 1));
}

}  // namespace
}  // namespace kestrava::embed_view
