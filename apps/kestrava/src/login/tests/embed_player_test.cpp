/*
 * Tests EmbedPlayer directly, with a maker that hands it a recording view and keeps the setup it
 * was given. The player is made either blank through create or playing through open, and is then
 * driven by place, play and hide with explicit times. What it did is read from a shared log, and
 * what its page sends back goes in through the channel kept in the setup and comes out of
 * take_events.
 */
#include "login/embed_player.hpp"

#include <gtest/gtest.h>

#include "login/embed_urls.hpp"

namespace kestrava::embed_view {
namespace {

using namespace std::chrono_literals;

// What the player asked of its native view.
struct ViewLog {
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::string>> pages;  // html, address
    std::vector<webview::Placement> placements;
    // Empty until the maker is called, so it also shows whether a view was asked for at all.
    std::optional<ViewSetup> setup;
};

class RecordingPlayerView final : public PlayerView {
public:
    // The log is shared with the fixture, because the player owns the view and the test has no
    // other way to look inside it.
    explicit RecordingPlayerView(std::shared_ptr<ViewLog> log) : log_(std::move(log)) {}
    void place(const webview::Placement& placement) override {
        log_->calls.push_back("place");
        log_->placements.push_back(placement);
    }
    // Shares one list with the other calls, which keeps their order visible: after a stop the last
    // entry must be the hide.
    void set_hidden(bool hidden) override { log_->calls.push_back(hidden ? "hide" : "show"); }
    void set_background(Rgb) override { log_->calls.push_back("background"); }
    void show_page(std::string html, std::string address) override {
        log_->calls.push_back("page " + address);
        log_->pages.emplace_back(std::move(html), std::move(address));
    }

private:
    std::shared_ptr<ViewLog> log_;
};

class EmbedPlayerTest : public testing::Test {
protected:
    // Captures this, so failure is looked up when the view is made and can be set after maker()
    // was called. The maker must not outlive the fixture.
    ViewMaker maker() {
        return [this](ViewSetup setup) -> std::expected<std::unique_ptr<PlayerView>, std::string> {
            // Stored before the failure check, so the setup of an attempt that fails is recorded
            // too.
            log->setup = setup;
            if (failure) return std::unexpected(*failure);
            return std::make_unique<RecordingPlayerView>(log);
        };
    }
    // Gives nullptr after a recorded failure instead of dereferencing an error. The odd left edge
    // of 1.25 at scale 2 is chosen for the rounding check.
    std::unique_ptr<EmbedPlayer> opened(PlayerId id = {{1, 2, 3}}) {
        auto player = EmbedPlayer::open(maker(), id, "https://www.youtube.com/embed/x", {0, 0, 0}, {1.25f, 10, 101.25f, 66},
                                        2.0f, t0);
        EXPECT_TRUE(player) << player.error();
        return player ? std::move(*player) : nullptr;
    }

    std::shared_ptr<ViewLog> log = std::make_shared<ViewLog>();
    std::optional<std::string> failure;
    Instant t0 = Instant{} + 1h;
};

TEST_F(EmbedPlayerTest, CreatingServesTheFirstPageFromTheSlotAndReportsFailures) {
    auto player = EmbedPlayer::create(maker(), blank_page(), {0, 0, 0}, {0, 0, 0, 0}, t0);
    ASSERT_TRUE(player);
    // An empty rectangle still becomes a 1 by 1 frame, so the native view never starts with no
    // size.
    EXPECT_EQ(log->setup->frame, (webview::Frame{0, 0, 1, 1}));
    // The first page is not sent with show_page but waits in the shared slot, from which the
    // view's own scheme serves it.
    EXPECT_EQ(log->setup->channel.page->read(), blank_page());
    EXPECT_FALSE((*player)->current());
    // A player that has not played counts as stopped from its creation, which gives an idle view a
    // time to be released by.
    EXPECT_EQ((*player)->stopped_at(), t0);

    failure = "no display";
    auto failed = EmbedPlayer::create(maker(), blank_page(), {0, 0, 0}, {0, 0, 640, 360}, t0);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Couldn't open the player: no display");
}

TEST_F(EmbedPlayerTest, OnlyHttpsPlayersOpenAndEachPageGetsANewAddress) {
    auto refused = EmbedPlayer::open(maker(), {}, "http://www.youtube.com/embed/x", {0, 0, 0}, {0, 0, 10, 10}, 1, t0);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "This player's address isn't secure (https).");
    EXPECT_FALSE(log->setup);  // no view was made

    auto player = opened();
    // The rectangle times 2 starts at 2.5, 20 and measures 200 by 112.
    EXPECT_EQ(log->setup->frame, (webview::Frame{3, 20, 200, 112}));  // 2.5 rounds away from zero
    ASSERT_EQ(log->pages.size(), 1u);
    // The number after n= goes up with each page, so a new page never has the address of the one
    // before.
    EXPECT_EQ(log->pages[0].second, "https://kestrava.localhost/?n=1");
    EXPECT_NE(log->pages[0].first.find(R"(src="https://www.youtube.com/embed/x")"), std::string::npos);
    EXPECT_EQ(log->setup->channel.page->read(), log->pages[0].first);  // the own scheme serves the same page
    EXPECT_EQ(player->current(), (PlayerId{{1, 2, 3}}));

    // A refused address must leave the running player as it was, including its id.
    EXPECT_FALSE(player->play({{4, 5, 6}}, "javascript:alert(1)", {0, 0, 0}));
    EXPECT_EQ(player->current(), (PlayerId{{1, 2, 3}}));
    player->set_full_screen(true);
    ASSERT_TRUE(player->play({{4, 5, 6}}, "https://player.vimeo.com/video/1", {9, 9, 9}));
    EXPECT_EQ(log->pages.back().second, "https://kestrava.localhost/?n=2");
    // Full screen belongs to the page that asked for it, so the next page starts without it.
    EXPECT_FALSE(player->full_screen());
    EXPECT_EQ(player->current(), (PlayerId{{4, 5, 6}}));
}

TEST_F(EmbedPlayerTest, HidingStopsOnceAndTheViewShowsOnlyWhenTwoPointsAreVisible) {
    auto player = opened();
    player->place({0, 0, 100, 50}, {0, 0, 100, 50}, 1);
    player->place({0, 0, 100, 50}, {0, 0, 100, 50}, 1);  // nothing changed: nothing applied
    // One place for two calls also shows that open itself places nothing: the first position
    // travels in the setup's frame.
    EXPECT_EQ(std::count(log->calls.begin(), log->calls.end(), "place"), 1);
    EXPECT_TRUE(player->shown());

    struct Case {
        float visible_height;
        bool shown;
    };
    for (const Case c : {Case{1.9f, false}, Case{2.0f, true}, Case{0.0f, false}}) {
        // The rectangle ends at y = 50, so a clip starting at 50 minus the height leaves that
        // height: 48.1 leaves 1.9 and hides, 48 leaves 2 and shows.
        player->place({0, 0, 100, 50}, {0, 50 - c.visible_height, 100, 400}, 1);
        EXPECT_EQ(player->shown(), c.shown) << c.visible_height;
    }
    player->place({0, 0, 100, 50}, {0, 25, 100, 400}, 1);
    EXPECT_TRUE(log->placements.back().clipped);
    // Half of the view is cut off, and the clip's top at 25 is given relative to the view, which
    // starts at 0 here.
    EXPECT_EQ(log->placements.back().top, 25u);

    const auto pages = log->pages.size();
    player->hide(t0 + 5s);
    player->hide(t0 + 9s);
    EXPECT_EQ(log->pages.size(), pages + 1);
    EXPECT_EQ(log->pages.back().first, blank_page());
    // The second hide changes neither the page nor the time. If it moved the time forward,
    // repeated hides would keep an idle view alive for ever.
    EXPECT_EQ(player->stopped_at(), t0 + 5s);
    EXPECT_FALSE(player->shown());
    EXPECT_EQ(log->calls.back(), "hide");
}

// Handlers only queue, and take_events hands the queue over in order of arrival and empties it.
TEST_F(EmbedPlayerTest, HandlersQueueOnlyFullScreenFromOwnPagesAndWebLinks) {
    auto player = opened();
    const auto& channel = log->setup->channel;
    channel.on_message("fs1", "https://kestrava.localhost/?n=1");
    channel.on_message("fs1", "https://www.youtube.com/embed/x");  // not our page
    channel.on_message("fs2", "kestrava://localhost/");
    channel.on_message("fs0", "kestrava://localhost/");
    channel.on_new_window("https://www.youtube.com/watch?v=x");
    channel.on_new_window("mailto:a@b.example");
    // Three of the six calls get through: the YouTube page may not switch full screen, fs2 is no
    // known message, and mailto is not a web link. Both forms of the player's own address are
    // accepted.
    EXPECT_EQ(player->take_events(), (std::vector<PlayerEvent>{FullScreen{true}, FullScreen{false},
                                                               OpenLink{"https://www.youtube.com/watch?v=x"}}));
    for (int i = 0; i < 12; ++i) channel.on_new_window("https://example.com/" + std::to_string(i));
    // Twelve links are more than the queue holds. The surplus is dropped without an error, and the
    // queue does not grow.
    EXPECT_EQ(player->take_events().size(), kEventCapacity);  // the rest found the queue full
    EXPECT_TRUE(player->take_events().empty());
}

}  // namespace
}  // namespace kestrava::embed_view
