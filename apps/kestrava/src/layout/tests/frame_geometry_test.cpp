// The window's fixed frame from its inputs, and the list edge's drag.

#include <gtest/gtest.h>

#include "layout/frame_geometry.hpp"
#include "layout/gradient.hpp"
#include "layout/list_edge.hpp"

namespace {

using namespace kestrava::layout;

TEST(FrameGeometry, ChannelListWidthFollowsTheStoredWidthWithinItsRange) {
    // The stored width covers the 72-wide rail and the list together, so 300 gives 228. The last
    // two cases are the ends of the range, 264 - 72 = 192 and 432 - 72 = 360; 100 and 500 lie
    // beyond them and are held to the same limits.
    const struct {
        float stored, list;
    } cases[] = {{100, 192}, {500, 360}, {300, 228}, {264, 192}, {432, 360}};
    for (const auto& c : cases) EXPECT_EQ(channel_list_width(c.stored), c.list) << c.stored;
    // The way back adds the rail and gives a whole number: 228.4 + 72 = 300.4 becomes 300, while
    // 300.5 becomes 301.
    EXPECT_EQ(sidebar_width_for(228.4f), 300.0f);
    EXPECT_EQ(sidebar_width_for(228.5f), 301.0f);  // half away from zero
}

TEST(FrameGeometry, UserAreaHeightAndWidth) {
    // Best read as differences: a call adds 101 to the bare 58, its timer 16 more, and the Spotify
    // experiment 56 more during a call. The last case has no call; there the experiment with a
    // known track adds 112.
    const struct {
        UserAreaInputs in;
        float height;
    } cases[] = {
        {{}, 58},
        {{.in_call = true}, 159},
        {{.in_call = true, .call_timer_shown = true}, 175},
        {{.in_call = true, .spotify_experiment = true}, 215},
        {{.spotify_experiment = true, .spotify_track_known = true}, 170},
    };
    for (const auto& c : cases) EXPECT_EQ(user_area_height(c.in), c.height);

    const Rect window{0, 0, 1280, 800};
    // The area keeps 8 from the window's left and bottom and from the list's right edge: 264 - 16
    // = 248 wide, and its top is 800 - 8 - 58 = 734.
    EXPECT_EQ(user_area(window, 72 + 192, 58), (Rect{8, 734, 8 + 248, 792}));
    // 172 - 16 would be 156, which is raised to 200.
    EXPECT_EQ(user_area(window, 72 + 100, 58).width(), 200.0f);  // never narrower
}

TEST(FrameGeometry, RejoinOfferOnlyForThisAccountsCallOutsideACallAfterReady) {
    // The one set of inputs that shows the offer. Each copy below spoils a single condition, which
    // proves that condition alone is enough to hide it.
    const RejoinInputs shown{.last_call_user = 7, .last_call_channel = 9, .me = 7, .ready = true,
                             .in_call = false, .channel_known = true};
    EXPECT_TRUE(show_rejoin_offer(shown));
    auto in_call = shown;
    in_call.in_call = true;
    auto before_ready = shown;
    before_ready.ready = false;
    auto other_account = shown;
    other_account.me = 8;
    auto unknown_channel = shown;
    unknown_channel.channel_known = false;
    auto no_call = shown;
    // The channel is still set here, so the missing user by itself must hide the offer.
    no_call.last_call_user.reset();
    for (const auto& hidden : {in_call, before_ready, other_account, unknown_channel, no_call})
        EXPECT_FALSE(show_rejoin_offer(hidden));
}

TEST(FrameGeometry, RightPanelSearchFirstThenANewThreadOfTheShownChannel) {
    // The two channels match as well, so this line proves that search wins over the new thread.
    EXPECT_EQ(right_panel(true, 5, 5), RightPanel::search_results);
    EXPECT_EQ(right_panel(false, 5, 5), RightPanel::new_thread);
    EXPECT_EQ(right_panel(false, 5, 6), RightPanel::none);
    EXPECT_EQ(right_panel(false, 5, std::nullopt), RightPanel::none);
}

TEST(FrameGeometry, ServerPageAppliesToItsServerAndTheChannelItOpenedIn) {
    // An empty channel counts as a value of its own: a page opened with none applies while there
    // is still none, and a page opened in channel 7 no longer applies once no channel is open.
    const std::optional<std::uint64_t> none;
    const struct {
        ServerPageInputs in;
        bool applies;
    } cases[] = {
        {{.page_guild = 1, .page_channel = none, .current_guild = 1, .current_channel = none}, true},
        {{.page_guild = 1, .page_channel = none, .current_guild = 1, .current_channel = 7}, false},  // a channel opened since
        {{.page_guild = 1, .page_channel = 7, .current_guild = 1, .current_channel = 7}, true},
        {{.page_guild = 1, .page_channel = 7, .current_guild = 1, .current_channel = 8}, false},
        {{.page_guild = 1, .page_channel = 7, .current_guild = 1, .current_channel = none}, false},
        {{.page_guild = 1, .page_channel = none, .current_guild = 2, .current_channel = none}, false},  // another server's page
        {{.page_guild = 1, .page_channel = none, .current_guild = none, .current_channel = none}, false},  // the home view
        {{.page_guild = none, .page_channel = none, .current_guild = 1, .current_channel = none}, false},  // no page chosen
    };
    // A failure names its case as page server/channel at current server/channel, with 0 for an
    // empty one.
    for (const auto& c : cases)
        EXPECT_EQ(server_page_applies(c.in), c.applies)
            << c.in.page_guild.value_or(0) << "/" << c.in.page_channel.value_or(0) << " at "
            << c.in.current_guild.value_or(0) << "/" << c.in.current_channel.value_or(0);
}

TEST(FrameGeometry, RegionsTileTheWindowAndTheOfferPushesThemDown) {
    // The window starts at y = 30, so a region that wrongly counted from 0 would fail.
    const Rect window{0, 30, 1280, 800};
    // The list runs from 72 to 72 + 228 = 300, the search panel takes the last 420 (1280 - 420 =
    // 860) and the main area gets what lies between.
    const auto plain = regions(window, false, 228, RightPanel::search_results);
    EXPECT_EQ(plain.rail, (Rect{0, 30, 72, 800}));
    EXPECT_EQ(plain.list, (Rect{72, 30, 300, 800}));
    EXPECT_EQ(plain.right, (Rect{860, 30, 1280, 800}));
    EXPECT_EQ(plain.main, (Rect{300, 30, 860, 800}));
    const auto offer = regions(window, true, 228, RightPanel::none);
    // The offer is 37 high (30 to 67) and starts beside the rail, so the rail keeps its full
    // height while the list begins at 67.
    EXPECT_EQ(offer.rejoin, (Rect{72, 30, 1280, 67}));
    EXPECT_EQ(offer.rail, (Rect{0, 30, 72, 800}));
    EXPECT_EQ(offer.list.y0, 67.0f);
    EXPECT_EQ(offer.main.x1, 1280.0f);
}

TEST(FrameGeometry, FrameLinesAreACardOutlineOrTwoLinesUnderTheOffer) {
    const Rect window{0, 30, 1280, 800};
    const Rect list{72, 30, 300, 800};
    // The outline reaches 2 past the window's right and bottom, and the clip ends at 1280 and at
    // the 734 passed in, so those two edges fall outside the clip and just the left and top ones
    // can show.
    const auto card = frame_lines(window, list, false, 734);
    ASSERT_TRUE(std::holds_alternative<FrameLines::Outline>(card.shape));
    EXPECT_EQ(std::get<FrameLines::Outline>(card.shape).rect, (Rect{72, 30, 1282, 802}));
    EXPECT_EQ(card.clip, (Rect{0, 30, 1280, 734}));

    const Rect lower{72, 67, 300, 800};
    const auto under_offer = frame_lines(window, lower, true, 734);
    const auto [vertical, horizontal] = std::get<0>(under_offer.shape);
    EXPECT_EQ(vertical, (FrameLines::Segment{72.5f, 67, 72.5f, 802}));
    EXPECT_EQ(horizontal, (FrameLines::Segment{72, 67.5f, 300, 67.5f}));
}

TEST(FrameGeometry, AGradientThemeLeavesRailListAndMainTransparent) {
    auto theme = kestrava::style::Theme::from_name("dark");
    const auto solid = panel_fills(theme);
    EXPECT_EQ(solid.rail, theme.bg_tertiary);
    EXPECT_EQ(solid.list, theme.bg_secondary);
    EXPECT_EQ(solid.main, theme.bg_primary);
    theme.gradient = kestrava::style::Gradient{.stops = {{theme.accent, 0}, {theme.danger, 1}}, .angle = 90};
    const auto through = panel_fills(theme);
    EXPECT_TRUE(through.rail.is_transparent());
    EXPECT_TRUE(through.list.is_transparent());
    EXPECT_TRUE(through.main.is_transparent());
    // The right panel is the exception: it keeps its solid fill under a gradient.
    EXPECT_EQ(through.right, theme.bg_primary);
}

TEST(ListEdge, DragUpdatesTheWidthEveryFrameAndSavesOnceWhenItEnds) {
    ListEdge edge;
    float stored = 300;
    int saves = 0;
    // Plays the caller's part: a returned width is written back to `stored`, so the next step sees
    // it, and `save` counts as 0 or 1.
    const auto frame = [&](EdgeInput input) {
        const auto step = edge.step(stored, input);
        if (step.sidebar_width) stored = *step.sidebar_width;
        saves += step.save;
        return step.list_width;
    };
    EXPECT_EQ(frame({}), 228.0f);
    // The list takes the pointer's 250 and the stored width becomes 250 + 72 = 322.
    EXPECT_EQ(frame({.dragging = true, .pointer_width = 250}), 250.0f);
    EXPECT_EQ(stored, 322.0f);
    EXPECT_EQ(frame({.dragging = true, .pointer_width = 900}), 360.0f);  // held within range
    EXPECT_EQ(stored, 432.0f);
    EXPECT_EQ(saves, 0);
    // The release frame carries a pointer width of 0, which must not be taken for a position: the
    // list stays at 360 and the save is asked for here.
    EXPECT_EQ(frame({.released = true}), 360.0f);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(frame({}), 360.0f);
    EXPECT_EQ(frame({.hovered = true}), 360.0f);
    EXPECT_EQ(saves, 1);
    stored = 100;  // changed elsewhere: shown as stored once no drag holds it
    EXPECT_EQ(frame({}), 192.0f);
}

}  // namespace

namespace {

TEST(Gradient, ColourAtFollowsTheLinearGradientsGeometry) {
    using kestrava::style::Colour;
    const kestrava::style::Gradient black_to_white{
        .stops = {{Colour::from_rgb(0, 0, 0), 0}, {Colour::from_rgb(255, 255, 255), 1}}, .angle = 90};
    const kestrava::layout::Rect rect{0, 0, 100, 40};
    // The centre lies halfway between 0 and 255, at 127.5, so a tolerance of 1 accepts either
    // rounding.
    const auto centre = kestrava::layout::gradient_colour_at(black_to_white, rect, 50, 20);
    EXPECT_NEAR(centre.r, 128, 1);
    // At 90 degrees the gradient runs from left to right, so the first stop is at x = 0.
    EXPECT_EQ(kestrava::layout::gradient_colour_at(black_to_white, rect, 0, 20), Colour::from_rgb(0, 0, 0));
    auto upwards = black_to_white;
    upwards.angle = 0;  // the last stop at the top
    EXPECT_EQ(kestrava::layout::gradient_colour_at(upwards, rect, 50, 0), Colour::from_rgb(255, 255, 255));
    // At angle 0 it runs over the height of 40 instead, with the first stop at the bottom.
    EXPECT_EQ(kestrava::layout::gradient_colour_at(upwards, rect, 50, 40), Colour::from_rgb(0, 0, 0));
    // Mixing two equal colours must give exactly that colour at an arbitrary point, with no drift
    // from rounding.
    const kestrava::style::Gradient one_colour{.stops = {{Colour::from_rgb(9, 8, 7), 0}, {Colour::from_rgb(9, 8, 7), 1}}};
    EXPECT_EQ(kestrava::layout::gradient_colour_at(one_colour, rect, 13, 27), Colour::from_rgb(9, 8, 7));
}

}  // namespace
