// The call views' rules: where the grid puts its tiles and what a click on
// one does, what a tile shows, the ripple and pulse, the private call's
// strip and the incoming-call window's choice of call.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/json/parse.hpp>

#include "app_harness.hpp"
#include "backend/command.hpp"
#include "call/call_paint.hpp"
#include "call/control_bar.hpp"
#include "call/dm_call_view.hpp"
#include "call/stream_header.hpp"
#include "call/stream_previews.hpp"
#include "call/stream_viewer.hpp"
#include "call/video_grid.hpp"
#include "call/voice_call.hpp"
#include "discord/model/activity.hpp"
#include "discord/model/profile.hpp"
#include "i18n/i18n.hpp"

namespace {

namespace backend = kestrava::backend;
using discord::model::Id;
using namespace kestrava::call_ui;

TEST(CallGridLayout, FittedTilesAreAtMost880WideAndEveryRowIsCentred) {
    // A 16:9 tile as wide as the area would be 675 high and fit into 700, but the cap of 880
    // applies. The rest is split evenly: (1200 − 880) / 2 = 160 at the sides and (700 − 495) / 2 =
    // 102.5 above and below.
    const auto one = grid_layout({0, 0, 1200, 700}, 1, false);
    ASSERT_FALSE(one.scrolling);
    ASSERT_EQ(one.tiles.size(), 1u);
    EXPECT_EQ(one.tiles[0], (Box{160, 102.5f, 1040, 597.5f})) << "1200 × 675 scaled to 880 × 495, centred";

    const auto five = grid_layout({0, 0, 1200, 700}, 5, false);
    ASSERT_EQ(five.tiles.size(), 5u);
    // Two columns need three rows, so the height limits them: (700 − 2 · 12) / 3 = 225.3 high,
    // which is 400.6 wide at 16:9. Three columns are limited by the width: (1200 − 2 · 12) / 3 =
    // 392. The layout takes the count with the wider tiles.
    EXPECT_EQ(five.columns, 2u) << "two columns of 400.6 beat three of 392";
    const float row_width = 2 * five.tile_width + kGridGap;
    EXPECT_NEAR(five.tiles[0].x0, (1200 - row_width) / 2, 0.01f);
    // The last row holds the one tile left, centred on its own.
    EXPECT_NEAR(five.tiles[4].x0, (1200 - five.tile_width) / 2, 0.01f);
    EXPECT_FLOAT_EQ(five.tiles[2].y0, five.tiles[0].y1 + kGridGap);
    EXPECT_NEAR((five.tiles[0].y0 + five.tiles[4].y1) / 2, 350, 0.01f) << "the grid is centred vertically";
}

TEST(CallGridLayout, SmallAreasScrollWithFixedTiles) {
    const auto layout = grid_layout({10, 20, 450, 220}, 7, false);
    ASSERT_TRUE(layout.scrolling);
    EXPECT_EQ(layout.columns, 2u) << "floor((440 + 12) / 212)";
    EXPECT_FLOAT_EQ(layout.tile_width, 200);
    EXPECT_FLOAT_EQ(layout.tile_height, 112.5f);
    // Each row counts with the gap below it, the last one too: 7 tiles in 2 columns make 4 rows of
    // 112.5 + 12, 498 in all, far more than the 200 points the area is high.
    EXPECT_FLOAT_EQ(layout.content_height, 4 * 124.5f);
    // Half of the row's 412 points left of the area's middle, 230, gives 24. Unlike the fitted
    // layout, the scrolling one does not centre a last row that is not full, so the seventh tile
    // keeps this start, with its top at 20 + 373.5 = 393.5.
    const float start = 230 - (12 + 400) / 2.0f;
    EXPECT_EQ(layout.tiles[6], (Box{start, 20 + 3 * 124.5f, start + 200, 20 + 3 * 124.5f + 112.5f}))
        << "the last row starts where every row does";
}

TEST(CallGridLayout, TheInviteButtonOnlyWithAtMostOneTile) {
    struct Case {
        Box area;
        std::size_t n;
        bool offer;
        std::optional<Box> invite;
    };
    // One tile in 1200 × 700 with the 64-point reserve: 1200 × 636 holds 1130.7 × 636, scaled to 880 × 495.
    const float top = 350 - (495 + 64) / 2.0f;
    // The button is 168 × 40 and sits 16 below the tile, inside a 64-point strip kept free for it.
    // With one tile, tile and strip are centred together from top = 70.5, so the button spans
    // 581.5 to 621.5. Without a tile the strip alone is centred, 318 to 382, and the button spans
    // 334 to 374. In the small area the strip is the bottom 64 points.
    const Case cases[] = {
        {{0, 0, 1200, 700}, 1, true, Box{516, top + 495 + 16, 684, top + 495 + 56}},
        {{0, 0, 1200, 700}, 0, true, Box{516, 350 - 32 + 16, 684, 350 - 32 + 56}},
        {{0, 0, 1200, 700}, 2, true, std::nullopt},
        {{0, 0, 1200, 700}, 1, false, std::nullopt},
        {{0, 0, 300, 160}, 1, true, Box{66, 160 - 64 + 16, 234, 160 - 64 + 56}},  // scrolling: in the reserve
    };
    for (const auto& c : cases) {
        const auto layout = grid_layout(c.area, c.n, c.offer);
        EXPECT_EQ(layout.invite, c.invite) << c.n << " tiles, offered " << c.offer << " in " << c.area.x1;
    }
}

TEST(CallGridClick, WhatAPrimaryClickDoes) {
    // Each tile sets just the fields its case needs. The first argument of primary_click tells
    // whether the stream is being watched, and it outweighs the picture: the same camera tile
    // gives focus_stream with true and toggle_camera_focus with false.
    CallTile streaming{.streaming = true};
    CallTile own_streaming{.streaming = true, .is_self = true};
    CallTile camera{.picture = ondrel::TextureId::user(3)};
    CallTile known{};
    known.user = discord::model::User{};
    const CallTile unknown{};
    EXPECT_EQ(primary_click(true, camera), TileClick::focus_stream) << "a watched stream moves to the viewer";
    EXPECT_EQ(primary_click(false, streaming), TileClick::watch_stream);
    EXPECT_EQ(primary_click(false, own_streaming), TileClick::none) << "the own stream is not watched from its tile";
    EXPECT_EQ(primary_click(false, camera), TileClick::toggle_camera_focus);
    EXPECT_EQ(primary_click(false, known), TileClick::open_popout);
    EXPECT_EQ(primary_click(false, unknown), TileClick::none);
}

TEST(CallTileLook, ColoursBannersIconsAndThePill) {
    // Bits 22 and up of the id hold 5, which picks the palette entry; the 77 in the low bits has
    // no effect.
    const Id id((5ull << 22) | 77);
    EXPECT_EQ(tile_colour(nullptr, nullptr, id), (kestrava::ui::Color32{0x5D, 0x6E, 0x2E, 255})) << "palette entry 5";
    discord::model::User user;
    // Each step below adds a stronger source and leaves the weaker ones set, so each check proves
    // one step of the order: palette, the user's accent, the accent of the user's profile, that of
    // the server profile, and the first theme colour. The theme colours sit in user_profile and
    // still beat the server profile's accent.
    user.accent_color = 0x112233;
    EXPECT_EQ(tile_colour(nullptr, &user, id), (kestrava::ui::Color32{0x11, 0x22, 0x33, 255}));
    discord::model::UserProfile profile;
    profile.user_profile = discord::model::ProfileMeta{};
    profile.user_profile->accent_color = 0x445566;
    EXPECT_EQ(tile_colour(&profile, &user, id), (kestrava::ui::Color32{0x44, 0x55, 0x66, 255}));
    profile.guild_member_profile = discord::model::ProfileMeta{};
    profile.guild_member_profile->accent_color = 0x778899;
    EXPECT_EQ(tile_colour(&profile, &user, id), (kestrava::ui::Color32{0x77, 0x88, 0x99, 255})) << "the server's first";
    profile.user_profile->theme_colors = std::vector<std::uint32_t>{0xAABBCC, 0x000000};
    EXPECT_EQ(tile_colour(&profile, &user, id), (kestrava::ui::Color32{0xAA, 0xBB, 0xCC, 255})) << "theme colours win";

    EXPECT_EQ(still_banner("https://cdn/banners/1/a_x.gif?size=600"), "https://cdn/banners/1/a_x.png?size=600");
    EXPECT_EQ(still_banner("https://cdn/banners/1/x.png?size=600"), "https://cdn/banners/1/x.png?size=600");

    EXPECT_EQ(voice_icon({.muted = true, .deafened = true}), "\U000F100F") << "deafen beats mute";
    EXPECT_EQ(voice_icon({.muted = true}), "\uF781");
    EXPECT_EQ(voice_icon({}), "");

    struct Pill {
        bool self;
        float h;
        bool hovered;
        WatchPill pill;
    };
    // At a height of 130 the pill shows without hovering, in its long form; at 129 it appears only
    // under the pointer, in the short form. The own stream has none even when large and hovered,
    // as it is not watched from its tile.
    const Pill pills[] = {{false, 129, false, {}},
                          {false, 129, true, {true, true}},
                          {false, 130, false, {true, false}},
                          {true, 300, true, {}}};
    for (const auto& p : pills) {
        const auto got = watch_pill({.streaming = true, .is_self = p.self}, p.h, p.hovered);
        EXPECT_EQ(got.shown, p.pill.shown) << p.h << p.hovered << p.self;
        EXPECT_EQ(got.short_form, p.pill.short_form) << p.h << p.hovered << p.self;
    }
    EXPECT_FLOAT_EQ(tile_avatar_diameter(880, 495), 112) << "clamped to 112";
    EXPECT_FLOAT_EQ(tile_avatar_diameter(300, 200), 66);
    EXPECT_FLOAT_EQ(tile_avatar_diameter(100, 60), 30) << "40 at least, but at most half the height";
}

TEST(CallAnimations, TheRippleAndThePulse) {
    // For a radius of 40 a ring grows from 42 to 64 over a period of 1.6 while its alpha falls
    // from 115 to 0. The second ring runs half a period apart, so it stands in the middle of that
    // range, at 53.
    const auto at_start = ripple_rings(0, 40, false);
    ASSERT_EQ(at_start.size(), 2u);
    EXPECT_FLOAT_EQ(at_start[0].radius, 42);
    EXPECT_EQ(at_start[0].alpha, 115);
    EXPECT_FLOAT_EQ(at_start[1].radius, 53) << "half a period behind";
    const auto late = ripple_rings(1.5999, 40, false);
    EXPECT_NEAR(late[0].radius, 64, 0.01f);
    EXPECT_EQ(late[0].alpha, 0);
    const auto still = ripple_rings(0.7, 40, true);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_FLOAT_EQ(still[0].radius, 46);
    EXPECT_EQ(still[0].alpha, 60);

    struct Case {
        double q;
        std::optional<std::pair<float, float>> pulse;  // growth, brightness
    };
    // In the first pulse growth rises evenly, as q / 0.3902, while brightness climbs to 1 at
    // 0.1156 and is back at 0 at 0.3902. 0.3903 lies just past its end, where there is nothing to
    // draw; 0.5276 falls into a second pulse, halfway through its growth.
    const Case cases[] = {{0, std::pair{0.0f, 0.0f}},
                          {0.1156, std::pair{0.1156f / 0.3902f, 1.0f}},
                          {0.3902, std::pair{1.0f, 0.0f}},
                          {0.3903, std::nullopt},
                          {0.5276, std::pair{0.5f, 0.5f}},
                          {0.8, std::nullopt}};
    for (const auto& c : cases) {
        const auto got = ringing_pulse(c.q);
        ASSERT_EQ(got.has_value(), c.pulse.has_value()) << c.q;
        if (!got) continue;
        EXPECT_NEAR(got->growth, c.pulse->first, 1e-3) << c.q;
        EXPECT_NEAR(got->brightness, c.pulse->second, 1e-3) << c.q;
    }
}

TEST(DmCallStrip, AvatarsShrinkToFitButNeverBelow24) {
    // The row keeps 12 points free at each side and 8 between avatars: 600 − 24 = 576, less 11 · 8
    // = 88, leaves 488 for twelve, 40.7 each. They fill the 576 exactly, so the row starts at 12.
    const auto twelve = avatar_row({0, 0, 600, 300}, 12);
    EXPECT_NEAR(twelve.size, (576 - 88) / 12.0f, 1e-3);
    EXPECT_FLOAT_EQ(twelve.gap, 8);
    EXPECT_NEAR(twelve.left, 12, 1e-3) << "the row is centred";
    const auto crowd = avatar_row({0, 0, 600, 300}, 40);
    EXPECT_FLOAT_EQ(crowd.size, 24);
    // One avatar would have 576 points to itself and is held to 80. Its middle lies at 112, which
    // puts its top at 72.
    const auto one = avatar_row({0, 0, 600, 300}, 1);
    EXPECT_FLOAT_EQ(one.size, 80);
    EXPECT_FLOAT_EQ(one.top, 112 - 40);
}

TEST(DmCallStrip, TheStatusLine) {
    kestrava::i18n::set_language("xx");
    struct Case {
        StatusInputs in;
        std::string line;
    };
    // Outside a call only an own ring gives a line. Within one, not being connected comes first,
    // then others still ringing with nobody there, then the time. Hours appear from 3600 seconds
    // on, a negative time counts as 0:00, and without a time the line is empty.
    const Case cases[] = {
        {{.in_call = false, .own_rung = true}, "Incoming Call…"},
        {{.in_call = false}, ""},
        {{.in_call = true, .connected = false}, "Connecting…"},
        {{.in_call = true, .connected = true, .others_rung = true, .seconds_connected = 4}, "Calling…"},
        {{.in_call = true, .connected = true, .others_rung = true, .others_joined = true, .seconds_connected = 3599},
         "59:59"},
        {{.in_call = true, .connected = true, .others_joined = true, .seconds_connected = 3600}, "1:00:00"},
        {{.in_call = true, .connected = true, .others_joined = true, .seconds_connected = -5}, "0:00"},
        {{.in_call = true, .connected = true, .others_joined = true}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(dm_status(c.in), c.line) << c.line;
}

TEST(DmCallStrip, JoinAndDeclineThenJoinAloneCentred) {
    // Each button is 112 × 38, with 12 between them. The pair is 236 wide and starts at (600 −
    // 236) / 2 = 182; Join alone starts at (600 − 112) / 2 = 244. Either way they end 19 points
    // above the lower edge.
    const auto both = join_buttons({0, 0, 600, 300}, true);
    EXPECT_EQ(both.join, (Box{182, 243, 294, 281}));
    EXPECT_EQ(both.decline, (Box{306, 243, 418, 281}));
    const auto alone = join_buttons({0, 0, 600, 300}, false);
    EXPECT_EQ(alone.join, (Box{244, 243, 356, 281}));
    EXPECT_FALSE(alone.decline);
}

TEST(CallControlBar, MicrophoneCameraAndShareStates) {
    struct Mic {
        bool mute, deaf, server;
        bool off;
        std::string_view tooltip;
    };
    // A mute by the server decides the tooltip whether or not the own mute is set; being deafened
    // alone already counts as the microphone being off.
    const Mic mics[] = {{false, false, false, false, "Mute"},
                        {true, false, false, true, "Unmute"},
                        {false, true, false, true, "Unmute"},
                        {false, false, true, true, "Server Muted"},
                        {true, false, true, true, "Server Muted"}};
    for (const auto& m : mics) {
        const auto got = mic_state(m.mute, m.deaf, m.server);
        EXPECT_EQ(got.off, m.off) << m.tooltip;
        EXPECT_EQ(got.tooltip, m.tooltip);
    }
    EXPECT_EQ(camera_tooltip(false, false, false), "Turn On Camera (once you're connected)");
    EXPECT_EQ(camera_tooltip(false, false, true), "Turn On Camera");
    EXPECT_EQ(camera_tooltip(false, true, true), "Starting your camera…");
    EXPECT_EQ(camera_tooltip(true, false, true), "Turn Off Camera");
    EXPECT_EQ(share_tooltip(false, false), "Share Your Screen (once you're connected)");
    EXPECT_EQ(share_tooltip(true, true), "Stop Streaming");
    // The slider runs from 2 at its start, 17, down to 0 at its end, 127, so the middle, 72, gives
    // a factor of 1. A position past the end, 500, is held to 0.
    EXPECT_FLOAT_EQ(volume_at(17, 17, 127), 2);
    EXPECT_FLOAT_EQ(volume_at(72, 17, 127), 1);
    EXPECT_FLOAT_EQ(volume_at(500, 17, 127), 0);
}

// The bar's centre block stays centred where it can, moves clear of the
// Invite button and the right-hand buttons, gives those up when the bar is
// too narrow for them, and only then shrinks (the narrowest main area the
// window allows is about 250 points wide).
TEST(CallControlBar, ItsControlsNeverOverlapInANarrowBar) {
    using kestrava::call_ui::Box;
    using kestrava::call_ui::fit_control_bar;
    // The block is 303 wide at full scale and keeps 8 points from its neighbours. At 520 the right
    // buttons begin at 374, so its centre is at most 374 − 8 − 151.5 = 214.5. At 470 the same sum
    // gives 164.5, and the block's left end, 13, would run into Invite, which takes 44. At 380 the
    // right buttons go instead, and Invite pushes the centre to 44 + 8 + 151.5 = 203.5. At 253 the
    // scale is (253 − 16) / 303.
    const struct {
        const char* name;
        float width, right_width;
        float centre, scale;
        bool invite, right_buttons;
    } cases[] = {
        {"wide: centred, everything", 900, 146, 450, 1, true, true},
        {"the right buttons push the block left", 520, 146, 214.5f, 1, true, true},
        {"no room for Invite beside them", 470, 146, 164.5f, 1, false, true},
        {"Invite kept, the right buttons dropped", 380, 146, 203.5f, 1, true, false},
        {"nothing beside it: the block alone", 320, 146, 160, 1, false, false},
        {"narrowest: smaller", 253, 146, 126.5f, 237.0f / 303.0f, false, false},
        {"never below 0.6", 100, 0, 50, 0.6f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Box bar{0, 0, c.width, 88};
        const auto fit = fit_control_bar(bar, true, c.right_width);
        EXPECT_NEAR(fit.centre, c.centre, 0.01f);
        EXPECT_NEAR(fit.scale, c.scale, 0.001f);
        EXPECT_EQ(fit.invite, c.invite);
        EXPECT_EQ(fit.right_buttons, c.right_buttons);
        // Nothing of what is shown crosses another part or the bar's ends (down to the least scale).
        if (fit.scale > 0.6f) {
            // Half the block's width. The case at scale 0.6 is left out by the condition, as 0.6 ·
            // 303 = 181.8 points cannot fit into a bar of 100.
            const float half = 151.5f * fit.scale;
            EXPECT_GE(fit.centre - half, (fit.invite ? 44.0f : 0.0f));
            EXPECT_LE(fit.centre + half, c.width - (fit.right_buttons ? c.right_width : 0.0f));
        }
    }
}

// The header over a stream keeps "LIVE" first, then the streamer, the
// quality pill and the viewers, each only when it fits beside the others.
TEST(StreamHeaderLine, WhatFitsBetweenItsEdges) {
    using kestrava::call_ui::fit_stream_header;
    using Fit = kestrava::call_ui::HeaderFit;
    // With LIVE at 30 and the streamer at 54, a room of 200 holds the quality pill as well (174)
    // but not the viewers (254). Without a pill, quality 0, the viewers fit (164). In 120 neither
    // fits beside the 84 already taken, 50 holds LIVE alone, and a negative room holds nothing.
    const struct {
        float room, quality, viewers;
        Fit fit;
    } cases[] = {
        {400, 90, 80, {true, true, true, true}},
        {200, 90, 80, {true, true, true, false}},
        {200, 0, 80, {true, true, false, true}},
        {120, 90, 80, {true, true, false, false}},
        {50, 90, 80, {true, false, false, false}},
        {20, 90, 80, {false, false, false, false}},
        {-40, 90, 80, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        const auto fit = fit_stream_header(c.room, 30, 54, c.quality, c.viewers);
        EXPECT_EQ(fit.live, c.fit.live) << c.room;
        EXPECT_EQ(fit.streamer, c.fit.streamer) << c.room;
        EXPECT_EQ(fit.quality, c.fit.quality) << c.room;
        EXPECT_EQ(fit.viewers, c.fit.viewers) << c.room;
    }
}

class CallViews : public kestrava::testing::AppHarness {
public:
    static constexpr std::uint64_t kMe = 42;
    CallViews() {
        start();
        kestrava::i18n::set_language("xx");
        discord::model::User me;
        me.id = Id(kMe);
        me.username = "me";
        app_->store().me = me;
    }
    void add_dm(std::uint64_t channel, std::vector<std::uint64_t> recipients) {
        discord::model::Channel c;
        c.id = Id(channel);
        c.type = discord::model::ChannelType::group_dm;
        for (const auto id : recipients) {
            discord::model::User user;
            user.id = Id(id);
            user.username = "user" + std::to_string(id);
            c.recipients.push_back(user);
        }
        app_->store().channels.insert_or_assign(c.id, c);
    }
};

TEST_F(CallViews, AnUnknownUserIsLoadingWithThePaletteColour) {
    const Id stranger((3ull << 22) | 9);
    const auto tile = tile_for_participant(*app_, stranger, {Id(700), std::nullopt});
    EXPECT_EQ(tile.name, "Loading…");
    EXPECT_FALSE(tile.user);
    EXPECT_EQ(tile.colour, (kestrava::ui::Color32{0x8A, 0x51, 0x30, 255}));
    const auto rung = tile_for_ringing(*app_, stranger, {Id(700), std::nullopt});
    EXPECT_TRUE(rung.ringing);
    EXPECT_FALSE(rung.speaking || rung.streaming);
    // Only deafening is set, yet the own tile must show muted as well: being deafened includes
    // being muted. The flags come from the preferences, so no voice state is needed.
    app_->prefs().self_deaf = true;
    const auto own = tile_for_participant(*app_, Id(kMe), {Id(700), std::nullopt});
    EXPECT_TRUE(own.is_self && own.muted && own.deafened) << "the own tile follows the own flags";
}

TEST_F(CallViews, TwoRingsPromptTheLowestThenTheOtherAfterADecline) {
    add_dm(900, {7});
    add_dm(800, {8, 9});
    app_->voice_call().set_dm_call(Id(900), {Id(kMe)});
    app_->voice_call().set_dm_call(Id(800), {Id(kMe), Id(9)});
    // Puts user 9 into the call of channel 800. The caller is then 9, although 8 comes first among
    // the recipients; in channel 900, where nobody has joined, the first recipient stands in.
    // Channel 800 prompts first for its lower id, although 900 was registered before it.
    app_->store().voice_channel_users[Id(800)] = {Id(9)};
    auto first = incoming_call(*app_);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->channel, Id(800));
    ASSERT_TRUE(first->caller);
    EXPECT_EQ(first->caller->id, Id(9)) << "the recipient already in the call";
    kestrava::call::stop_ringing(*app_, Id(800));
    auto second = incoming_call(*app_);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->channel, Id(900));
    EXPECT_EQ(second->caller->id, Id(7)) << "nobody in the call yet: the first recipient";
}

// Profile wishes go out after the frame's layout, once per person, and only
// while the grid shows eight tiles or fewer.
TEST_F(CallViews, TheGridWishesForTheProfilesOfAtMostEightKnownPeople) {
    const Id channel(700), guild(5);
    // Returns one tile more than `known`, the stranger's, which counts towards the limit of eight:
    // 7 known people make eight tiles, 8 make nine.
    const auto tiles_of = [&](std::uint64_t first, std::size_t known) {
        std::vector<CallTile> tiles;
        for (std::uint64_t id = first; id < first + known; ++id) {
            discord::model::User user;
            user.id = Id(id);
            user.username = "person" + std::to_string(id);
            app_->store().users.insert_or_assign(user.id, user);
            tiles.push_back(tile_for_participant(*app_, user.id, {channel, guild}));
        }
        // A stranger: no record, no wish.
        tiles.push_back(tile_for_participant(*app_, Id(first + 500), {channel, guild}));
        return tiles;
    };
    const auto wishes_after_the_frame = [&](const std::vector<CallTile>& tiles) {
        // wish_profiles only notes the wishes; the commands leave with the update below. The check
        // in between also empties the queue, so a command sent too early would not be counted as a
        // later one.
        wish_profiles(*app_, tiles, tiles.size(), guild);
        EXPECT_TRUE(kestrava::testing::commands_of<backend::Command::LoadUserProfile>(sent()).empty())
            << "nothing is sent while the frame lays out";
        app_->update(host_);
        std::vector<std::uint64_t> users;
        for (const auto& load : kestrava::testing::commands_of<backend::Command::LoadUserProfile>(sent())) {
            EXPECT_EQ(load.guild_id, guild);
            users.push_back(load.user_id.get());
        }
        return users;
    };
    const auto eight = tiles_of(100, 7);
    EXPECT_EQ(wishes_after_the_frame(eight), (std::vector<std::uint64_t>{100, 101, 102, 103, 104, 105, 106}));
    EXPECT_TRUE(wishes_after_the_frame(eight).empty()) << "each profile is asked for once";
    // New ids, from 200 on, so that the empty answer comes from the ninth tile and not from
    // profiles asked for before.
    EXPECT_TRUE(wishes_after_the_frame(tiles_of(200, 8)).empty()) << "nine tiles";
}

TEST_F(CallViews, AnUnknownChannelStillRingsTitledUnknown) {
    // No channel 555 is in the store, so there is neither a name for the title nor a recipient to
    // take as the caller; the ring itself still has to be offered.
    app_->voice_call().set_dm_call(Id(555), {Id(kMe)});
    const auto call = incoming_call(*app_);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->title, "Unknown");
    EXPECT_FALSE(call->caller);
}

}  // namespace

namespace {

class StreamPreviews : public kestrava::testing::AppHarness {
public:
    StreamPreviews() { start(); }
    // Counts the preview requests since the last look, because reading the sent requests empties
    // them. The version in the path is not fixed by the test, so the path is compared only up to
    // it.
    std::size_t preview_requests() {
        std::size_t n = 0;
        for (const auto& request : sent_requests())
            if (request.key == "stream_preview:call:5:6" && request.path.starts_with("/streams/call:5:6/preview?version="))
                ++n;
        return n;
    }
};

TEST_F(StreamPreviews, AskedAMinuteApartAndAFailureKeepsTheOldAddress) {
    using namespace std::chrono_literals;
    using kestrava::call::fetch_stream_preview;
    // The call returns what is known at once and, if one is due, sends a request whose answer
    // shows up in a later call. Hence nothing the first time, and the address after the answer.
    EXPECT_EQ(fetch_stream_preview(*app_, "call:5:6"), std::nullopt);
    EXPECT_EQ(preview_requests(), 1u);
    answer("stream_preview:call:5:6", boost::json::parse(R"({"url": "https://media/one.jpg"})"));
    EXPECT_EQ(fetch_stream_preview(*app_, "call:5:6"), "https://media/one.jpg");
    now_ += 59s;
    EXPECT_EQ(fetch_stream_preview(*app_, "call:5:6"), "https://media/one.jpg");
    EXPECT_EQ(preview_requests(), 0u) << "not again within the minute";
    now_ += 2s;
    fetch_stream_preview(*app_, "call:5:6");
    EXPECT_EQ(preview_requests(), 1u);
    answer("stream_preview:call:5:6", std::unexpected(kestrava::backend::Error::local("gone")));
    EXPECT_EQ(fetch_stream_preview(*app_, "call:5:6"), "https://media/one.jpg") << "a failure keeps the old address";
    answer("stream_preview:call:5:6", boost::json::parse(R"({"other": 1})"));
    EXPECT_EQ(fetch_stream_preview(*app_, "call:5:6"), "https://media/one.jpg");
}

TEST(StreamActivityLabel, TheFirstActivityThatIsNotACustomStatusWithItsVerb) {
    kestrava::i18n::set_language("xx");
    using discord::model::Activity;
    using discord::model::ActivityType;
    const auto activity = [](int type, std::string name) {
        Activity a;
        a.type = static_cast<ActivityType>(type);
        a.name = std::move(name);
        return a;
    };
    struct Case {
        std::vector<Activity> activities;
        std::optional<std::string> line;
    };
    // A custom status, type 4, is skipped and the next activity is shown instead; alone it gives
    // no label. Type 6 has no verb of its own here and falls back to "Playing".
    const Case cases[] = {
        {{}, std::nullopt},
        {{activity(4, "Custom Status")}, std::nullopt},
        {{activity(4, "Custom Status"), activity(0, "Crab Racer")}, "Playing Crab Racer"},
        {{activity(6, "Odd")}, "Playing Odd"},
        {{activity(1, "Twitch")}, "Streaming Twitch"},
        {{activity(2, "Spotify")}, "Listening to Spotify"},
        {{activity(3, "Films")}, "Watching Films"},
        {{activity(5, "Cup")}, "Competing in Cup"},
    };
    for (const auto& c : cases) {
        const auto label = kestrava::call::activity_label(c.activities);
        EXPECT_EQ(label ? std::optional(label->line()) : std::nullopt, c.line);
    }
    Activity game = activity(0, "Crab Racer");
    game.assets.emplace().large_image = "mp:external/abc/picture.png";
    game.timestamps.emplace().start = 1'700'000'000'000;
    const auto label = kestrava::call::activity_label(std::vector{game});
    ASSERT_TRUE(label);
    ASSERT_TRUE(label->icon_url);
    EXPECT_TRUE(label->icon_url->ends_with("/external/abc/picture.png")) << *label->icon_url;
    EXPECT_EQ(label->started_at, 1'700'000'000'000u);
}

TEST_F(StreamPreviews, TheOwnActivitiesForMeAndThePresencesForOthers) {
    discord::model::Activity mine, theirs;
    mine.name = "Mine";
    theirs.name = "Theirs";
    discord::model::User me;
    me.id = Id(42);
    app_->store().me = me;
    app_->store().activities = {mine};
    kestrava::Presence presence;
    presence.activities = {theirs};
    app_->store().presences.emplace(Id(7), presence);
    EXPECT_EQ(kestrava::call::activity_label(*app_, 42)->name, "Mine");
    EXPECT_EQ(kestrava::call::activity_label(*app_, 7)->name, "Theirs");
    EXPECT_FALSE(kestrava::call::activity_label(*app_, 8)) << "no presence, no label";
}

// A streamer's game without a picture of its own shows its application's
// icon: asked of the service the first time, shown once it is known.
TEST_F(StreamPreviews, AnActivityWithoutAnImageShowsItsApplicationsIcon) {
    discord::model::Activity game;
    game.name = "Crab Racer";
    game.application_id = Id(555);
    kestrava::Presence presence;
    presence.activities = {game};
    app_->store().presences.emplace(Id(7), presence);
    const auto& label = app_->call().interface.activity_label;
    ASSERT_TRUE(label);
    const auto first = label(7);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->icon_url) << "not known yet";
    EXPECT_EQ(app_->profile_data().apps.take_wanted(), std::vector{Id(555)}) << "so it is asked for";
    discord::model::AppInfo info;
    info.id = Id(555);
    info.name = "Crab Racer";
    info.icon = "abc";
    app_->profile_data().apps.store({info});
    // The label is worked out anew at this call, so the icon appears once the application is
    // stored, without a new presence.
    const auto known = label(7);
    ASSERT_TRUE(known && known->icon_url);
    EXPECT_TRUE(known->icon_url->ends_with("app-icons/555/abc.png?size=64")) << *known->icon_url;
}

TEST(StreamElapsed, HoursMinutesAndSeconds) {
    // The arguments are the present time and the start, in milliseconds: 3723 seconds lie between
    // them, 3600 + 120 + 3. Hours are written even when they are 0, unlike in the status line of a
    // private call.
    EXPECT_EQ(kestrava::call::stream_elapsed_text(3'723'000 + 500, 500), "1:02:03");
    EXPECT_EQ(kestrava::call::stream_elapsed_text(1000, 5000), "0:00:00") << "a start in the future";
}

}  // namespace

namespace {

using kestrava::call_ui::stream_quality;

TEST(StreamHeaderQuality, SnapsHeightAndRateAndTellsTheTier) {
    struct Case {
        std::uint32_t height, fps;
        const char* label;
        bool premium;
    };
    // Heights and rates near a usual value snap to it: 1078 to 1080, 750 to 720, 58 to 60, 16 to
    // 15. 800, 48 and 57 are too far away and stay. The tier is judged after snapping, with more
    // than 720 or more than 30 being premium, so 750 at 31 is not, while 360 at 57 is. A rate of 0
    // is left out of the label.
    for (const Case& c : {Case{1078, 60, "1080p 60FPS", true}, Case{720, 30, "720p 30FPS", false},
                          Case{700, 48, "720p 48FPS", true}, Case{540, 30, "540p 30FPS", false},
                          Case{1080, 0, "1080p", true}, Case{480, 16, "480p 15FPS", false},
                          Case{750, 31, "720p 30FPS", false}, Case{800, 58, "800p 60FPS", true},
                          Case{360, 57, "360p 57FPS", true}}) {
        const auto quality = stream_quality(c.height, c.fps);
        ASSERT_TRUE(quality) << c.height;
        EXPECT_EQ(quality->label, c.label) << c.height << " at " << c.fps;
        EXPECT_EQ(quality->premium, c.premium) << c.height << " at " << c.fps;
    }
    EXPECT_FALSE(stream_quality(0, 60)) << "no pill while the height is unknown";
}

TEST(StreamHeaderViewers, AnyoneBeyondFourIsAPlusCount) {
    // Four viewers need no count, so 6 leave 6 − 4 = 2 for it; with none beyond four the text is
    // empty.
    EXPECT_EQ(kestrava::call_ui::extra_viewers(6), "+2");
    EXPECT_EQ(kestrava::call_ui::extra_viewers(4), "");
    EXPECT_EQ(kestrava::call_ui::extra_viewers(0), "");
}

using kestrava::call_ui::viewer_layout;

TEST(StreamViewerLayout, TheStripBelowIsAQuarterAtMost118) {
    // The area is 800 high, enough for the strip to reach its limit of 118; the video ends 12
    // above it, at 770.
    const auto tall = viewer_layout({0, 100, 800, 900});
    EXPECT_EQ(tall.video, (Box{0, 100, 800, 900 - 118 - 12}));
    EXPECT_EQ(tall.rest, (Box{0, 900 - 118, 800, 900}));
    const auto low = viewer_layout({10, 0, 300, 400});
    EXPECT_EQ(low.video, (Box{10, 0, 300, 400 - 96 - 12}));
    EXPECT_EQ(low.rest, (Box{10, 400 - 96, 300, 400}));
}

std::vector<kestrava::hosts::WatchedStream> streams_of(std::initializer_list<std::uint64_t> streamers) {
    std::vector<kestrava::hosts::WatchedStream> streams;
    for (const auto streamer : streamers) streams.push_back({.streamer = streamer});
    return streams;
}

TEST(StreamViewerChoice, TheFocusedStreamElseTheFirst) {
    using kestrava::call_ui::shown_stream_index;
    const auto streams = streams_of({4, 7});
    EXPECT_EQ(shown_stream_index(streams, 7), 1u);
    EXPECT_EQ(shown_stream_index(streams, 9), 0u) << "a focus on a stream no longer watched";
    EXPECT_EQ(shown_stream_index(streams, std::nullopt), 0u);
    EXPECT_EQ(shown_stream_index({}, 7), std::nullopt);
}

TEST(StreamViewerDoubleClick, TogglesFullScreenAndMovesItToAnotherStream) {
    kestrava::hosts::CallHosts hosts;
    hosts.watched_streams = streams_of({4, 7});
    std::optional<std::uint64_t> focus;
    kestrava::call_ui::double_click_stream(hosts, focus, 7);
    EXPECT_TRUE(hosts.watched_streams[1].full_screen);
    EXPECT_EQ(hosts.window_fullscreen, true);
    EXPECT_EQ(focus, 7u);
    // Stream 7 is full screen at this point, so the double click on 4 has to clear that flag as
    // well as set its own; two streams must not fill the window at once.
    kestrava::call_ui::double_click_stream(hosts, focus, 4);
    EXPECT_TRUE(hosts.watched_streams[0].full_screen);
    EXPECT_FALSE(hosts.watched_streams[1].full_screen) << "full screen moves to the other stream";
    EXPECT_EQ(focus, 4u);
    kestrava::call_ui::double_click_stream(hosts, focus, 4);
    EXPECT_FALSE(hosts.watched_streams[0].full_screen);
    EXPECT_EQ(hosts.window_fullscreen, false) << "the second double click leaves full screen";
}

}  // namespace

namespace {

TEST(CallGridEmptyState, CountsTheHiddenPeople) {
    EXPECT_EQ(kestrava::call_ui::hidden_people_text(3), "3 non-video participants hidden");
    EXPECT_EQ(kestrava::call_ui::hidden_people_text(1), "1 non-video participant hidden");
    EXPECT_EQ(kestrava::call_ui::hidden_people_text(0), "0 non-video participants hidden");
}

TEST(CallTileIcon, TheServerMutedIconTakesTheDangerColour) {
    const kestrava::ui::Color32 danger{200, 10, 20, 255};
    CallTile tile;
    tile.muted = true;
    EXPECT_EQ(voice_icon_colour(tile, danger), (kestrava::ui::Color32{255, 107, 110, 255}));
    // `muted` stays set, so this shows that the server's mute decides the colour over the own one,
    // which uses a fixed colour and ignores `danger`.
    tile.server_muted = true;
    EXPECT_EQ(voice_icon_colour(tile, danger), danger);
}

}  // namespace
