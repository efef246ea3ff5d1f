/*
 * Checks when a web player's slot counts as covered, and how long a play request lives after it is
 * handed to the player host. The first test replaces the layer lookup with a function that answers
 * from one rectangle. The second drives a PlayerHost through three frames with a view that does
 * nothing, and calls end_web_player_request after each frame, so each check sees the host as that
 * frame left it.
 */
#include "content/player_slot.hpp"

#include <gtest/gtest.h>

#include "login/embed_player_host.hpp"

namespace kestrava::content {
namespace {

using namespace std::chrono_literals;

TEST(PlayerSlot, CoveredOnlyWhereAnotherLayerLiesOverAVisibleSamplePoint) {
    const SlotRect slot{100, 100, 300, 200};
    const SlotRect clip{0, 0, 800, 600};
    constexpr std::uint32_t own = 1;
    struct Case {
        const char* what;
        SlotRect covered;  // where layer 9 lies on top; elsewhere our own
        SlotRect clip;
        bool unobstructed;
    };
    // The menu ends at 105, so it overlaps the slot only in a five-pixel patch at the corner (100,
    // 100), and a sample point has to lie in that patch. In the last case layer 9 is everywhere,
    // but the clip starts at y 300, below the slot's bottom at 200: no sample point is visible, so
    // none can be covered.
    const Case cases[] = {
        {"nothing over it", {0, 0, 0, 0}, clip, true},
        {"a pop-up over its centre", {150, 120, 260, 180}, clip, false},
        {"a menu over its top-left corner", {90, 90, 105, 105}, clip, false},
        {"a pop-up beside it", {310, 100, 400, 200}, clip, true},
        {"scrolled out of the list", {0, 0, 800, 600}, {0, 300, 800, 600}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TopmostLayer topmost = [&](float x, float y) -> std::optional<std::uint32_t> {
            const bool over = x >= c.covered.left && x <= c.covered.right && y >= c.covered.top && y <= c.covered.bottom;
            return over ? 9u : own;
        };
        EXPECT_EQ(slot_unobstructed(slot, c.clip, topmost, own), c.unobstructed);
    }
    EXPECT_TRUE(slot_unobstructed(slot, clip, [](float, float) { return std::nullopt; }, own)) << "no known layer";
}

class QuietView final : public embed_view::PlayerView {
public:
    void place(const webview::Placement&) override {}
    void set_hidden(bool) override {}
    void set_background(embed_view::Rgb) override {}
    void show_page(std::string, std::string) override {}
};

TEST(WebPlayerRequest, HandedOverOnceKeptWhileWaitingOrPlayingThenEnded) {
    const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
    embed_view::PlayerHost host([](embed_view::ViewSetup) -> std::expected<std::unique_ptr<embed_view::PlayerView>, std::string> {
        return std::make_unique<QuietView>();
    });
    std::optional<WebPlayerRequest> request =
        WebPlayerRequest{"https://open.spotify.com/embed/track/x", t0, Id(5), 2, Id(77), 0xFF282828};
    hand_over_web_player(request, host);
    ASSERT_TRUE(host.pending_play());
    EXPECT_EQ(host.pending_play()->id, (embed_view::PlayerId{{5, 2, 77}}));
    // 0x28 is 40; alpha is the top byte of the number but the last element of the array.
    EXPECT_EQ(host.pending_play()->background, (std::array<std::uint8_t, 4>{40, 40, 40, 255}));
    // Makes a repeated hand-over visible: if the second call passed the request on again, the
    // pending address would read "changed".
    request->url = "changed";
    hand_over_web_player(request, host);
    EXPECT_EQ(host.pending_play()->address, "https://open.spotify.com/embed/track/x") << "given once";

    embed_view::PlayerFrame frame{
        .now = t0, .selected_channel = 77, .area = std::nullopt, .warm_since = std::nullopt, .screen = {0, 0, 800, 600}};
    host.frame(frame);
    end_web_player_request(request, host);
    EXPECT_TRUE(request) << "waiting for its slot";

    frame.now = t0 + 16ms;
    // The area carries the first two numbers of the player id {5, 2, 77}; the third is the frame's
    // selected channel.
    frame.area = embed_view::PlayerArea{.uncovered = true, .id = {5, 2}, .rect = {10, 10, 410, 90}, .clip = {0, 0, 800, 600}};
    host.frame(frame);
    end_web_player_request(request, host);
    ASSERT_TRUE(host.player() && host.player()->current());
    EXPECT_TRUE(request) << "playing in its slot";

    frame.now = t0 + 32ms;
    frame.selected_channel = 78;
    frame.area.reset();
    host.frame(frame);
    end_web_player_request(request, host);
    EXPECT_FALSE(request) << "its channel was left: the player stopped";
}

}  // namespace
}  // namespace kestrava::content
