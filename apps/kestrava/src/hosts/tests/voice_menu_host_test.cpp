// The voice menu host's rules: placement by kind, when a menu stays and
// closes, the device sub-list, and what the actions change.

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "hosts/voice_menu_host.hpp"

namespace {

using namespace kestrava::hosts;
using kestrava::VoicePrefs;
using K = VoiceMenuKind;

TEST(VoiceMenuPlacement, EachKindHasItsPivotAndPoint) {
    const HoverRect anchor{100, 200, 140, 230};
    struct Case {
        K kind;
        MenuPlacement place;
    };
    const Case cases[] = {
        {K::account_microphone, {0, 1, 100, 196}}, {K::account_output, {0, 1, 100, 196}},
        {K::bar_microphone, {0.5f, 1, 120, 192}},  {K::bar_settings, {1, 1, 140, 192}},
        {K::participant, {0, 0, 100, 200}},        {K::stream, {0, 0, 100, 200}},
        {K::channel_notifications, {1, 0, 140, 238}},
    };
    for (const auto& c : cases) EXPECT_EQ(voice_menu_placement(c.kind, anchor), c.place) << static_cast<int>(c.kind);
}

TEST(VoiceMenuStays, BarMenusNeedTheBarAndACallStreamMenusTheirStream) {
    const auto stays = [](K kind, MenuStayInput input) { return voice_menu_stays({.kind = kind}, input); };
    EXPECT_TRUE(stays(K::bar_microphone, {.call_active = true, .control_bar_pass = 9, .pass = 10}));
    EXPECT_TRUE(stays(K::bar_settings, {.call_active = true, .control_bar_pass = 10, .pass = 10}));
    EXPECT_FALSE(stays(K::bar_settings, {.call_active = true, .control_bar_pass = 8, .pass = 10}))
        << "the call view is no longer drawn";
    EXPECT_FALSE(stays(K::bar_microphone, {.call_active = false, .control_bar_pass = 10, .pass = 10}));
    EXPECT_TRUE(stays(K::stream, {.stream_watched = true}));
    EXPECT_FALSE(stays(K::stream, {.stream_watched = false}));
    EXPECT_TRUE(stays(K::account_microphone, {}));
    EXPECT_TRUE(stays(K::participant, {.pass = 100}));
}

TEST(VoiceMenuCloses, EscapeOrALaterPressOutsideTheMenuItsListAndItsAnchor) {
    const VoiceMenuState state{.anchor = {0, 0, 10, 10}, .opened_pass = 5};
    const HoverRect menu{20, 20, 200, 200};
    const HoverRect list{200, 20, 400, 200};
    const auto closes = [&](std::uint64_t pass, bool escape, std::optional<HoverPointer> press) {
        return voice_menu_closes(state, {.pass = pass, .escape = escape, .press = press, .menu = menu, .list = list});
    };
    EXPECT_TRUE(closes(5, true, std::nullopt));
    EXPECT_FALSE(closes(5, false, HoverPointer{600, 600})) << "the opening click";
    EXPECT_TRUE(closes(6, false, HoverPointer{600, 600}));
    EXPECT_FALSE(closes(6, false, HoverPointer{50, 50}));
    EXPECT_FALSE(closes(6, false, HoverPointer{300, 50})) << "inside the unfolded list";
    EXPECT_FALSE(closes(6, false, HoverPointer{5, 5})) << "on the button (it toggles the menu itself)";
    EXPECT_FALSE(closes(6, false, std::nullopt));
}

TEST(VoiceMenuToggle, TheSameMenuClosesAnotherReplacesIt) {
    const HoverRect anchor{1, 2, 3, 4};
    const auto menu = [&](K kind, std::uint64_t target = 0, std::uint64_t scope = 0) {
        return VoiceMenuState{.kind = kind, .target = target, .scope = scope, .anchor = anchor, .opened_pass = 7};
    };
    struct Case {
        std::optional<VoiceMenuState> open;
        VoiceMenuState asked;
        bool stays_open;
    };
    const Case cases[] = {
        {std::nullopt, menu(K::account_microphone), true},
        {menu(K::account_microphone), menu(K::account_microphone), false},
        {menu(K::account_microphone), menu(K::account_output), true},
        {menu(K::participant, 5, 9), menu(K::participant, 5, 9), false},
        {menu(K::participant, 5, 9), menu(K::participant, 6, 9), true},
        {menu(K::participant, 5, 9), menu(K::participant, 5, 8), true},
        {menu(K::stream, 5), menu(K::stream, 5, 1), false},
        {menu(K::channel_notifications, 5), menu(K::channel_notifications, 6), true},
    };
    for (const auto& c : cases) {
        auto open = c.open;
        auto asked = c.asked;
        asked.open_list = 2;  // a request never opens a sub-list
        toggle_voice_menu(open, asked);
        ASSERT_EQ(open.has_value(), c.stays_open) << static_cast<int>(c.asked.kind);
        if (!open) continue;
        EXPECT_EQ(open->kind, c.asked.kind);
        EXPECT_EQ(open->target, c.asked.target);
        EXPECT_EQ(open->anchor.left, anchor.left);
        EXPECT_EQ(open->opened_pass, 7u);
        EXPECT_EQ(open->open_list, 0) << "no sub-list and not yet measured";
        EXPECT_FALSE(open->measured);
    }
}

TEST(VoiceMenuToggle, AReleaseDoesNotReopenTheMenuItsOwnPressClosed) {
    const VoiceMenuState stream{.kind = K::stream, .target = 5, .opened_pass = 3};
    const VoiceMenuState other_stream{.kind = K::stream, .target = 6, .opened_pass = 3};
    struct Case {
        std::optional<VoiceMenuState> open;
        std::optional<PressClosedMenu> closed;
        VoiceMenuState asked;
        double press_time;
        bool opens;
    };
    const Case cases[] = {
        {std::nullopt, PressClosedMenu{stream, 2.5}, stream, 2.5, false},       // this click closed it
        {std::nullopt, PressClosedMenu{stream, 2.5}, stream, 4.0, true},        // an earlier click did
        {std::nullopt, PressClosedMenu{other_stream, 2.5}, stream, 2.5, true},  // it closed another menu
        {std::nullopt, std::nullopt, stream, 2.5, true},
        {stream, PressClosedMenu{stream, 2.5}, stream, 4.0, false},  // open still: the toggle closes it
    };
    for (const auto& c : cases) {
        auto open = c.open;
        toggle_voice_menu_on_release(open, c.closed, c.asked, c.press_time);
        EXPECT_EQ(open.has_value(), c.opens) << c.press_time;
    }
}

TEST(VoiceMenuDeviceList, WidthFromItsLabelsAndItsSideByTheWindowEdge) {
    EXPECT_EQ(device_list_width(50), 188);
    EXPECT_EQ(device_list_width(200), 262);
    EXPECT_EQ(device_list_width(900), 420);
    const HoverRect menu{100, 300, 320, 500};
    EXPECT_EQ(device_list_placement(menu, 340, 1280), (ListPlacement{315, 331, false}));
    EXPECT_EQ(device_list_placement(menu, 340, 600), (ListPlacement{105, 331, true}))
        << "no room for 300 points on the right";
}

TEST(VoiceMenuInputLevel, SilentOutsideAConnectedCallOrWhileMutedOrDeafened) {
    EXPECT_EQ(shown_input_level(true, false, false, -30), -30);
    EXPECT_EQ(shown_input_level(false, false, false, -30), -100);
    EXPECT_EQ(shown_input_level(true, true, false, -30), -100);
    EXPECT_EQ(shown_input_level(true, false, true, -30), -100);
}

TEST(VoiceMenuVolumes, UserVolumesAreClampedAndAHundredIsNoEntry) {
    VoicePrefs prefs;
    prefs.user_volumes[5] = 50;
    EXPECT_FLOAT_EQ(set_user_volume(prefs, 5, 100.3f), 1.0f);
    EXPECT_FALSE(prefs.user_volumes.contains(5));
    EXPECT_FLOAT_EQ(set_user_volume(prefs, 5, 250), 2.0f);
    EXPECT_EQ(prefs.user_volumes.at(5), 200);
    EXPECT_FLOAT_EQ(set_user_volume(prefs, 5, -4), 0.0f);
    EXPECT_EQ(prefs.user_volumes.at(5), 0);

    EXPECT_FLOAT_EQ(toggle_local_mute(prefs, 6), 0.0f);
    EXPECT_TRUE(prefs.local_mutes.contains(6));
    EXPECT_FLOAT_EQ(set_user_volume(prefs, 6, 150), 0.0f) << "muted for me stays silent";
    EXPECT_FLOAT_EQ(toggle_local_mute(prefs, 6), 1.5f);
    EXPECT_FALSE(prefs.local_mutes.contains(6));
}

TEST(VoiceMenuVolumes, AStreamPlaysAtItsFactorUpToTwice) {
    VoicePrefs prefs;
    CallHosts hosts;
    hosts.watched_streams = {{.streamer = 7}, {.streamer = 8}};
    EXPECT_FLOAT_EQ(set_stream_volume(prefs, hosts, 7, 150), 1.5f);
    EXPECT_FLOAT_EQ(hosts.watched_streams[0].volume, 1.5f);
    EXPECT_FLOAT_EQ(hosts.watched_streams[1].volume, 1.0f);
    EXPECT_EQ(prefs.stream_volumes.at(7), 150);
    EXPECT_FLOAT_EQ(set_stream_volume(prefs, hosts, 7, 300), 2.0f);
    EXPECT_EQ(prefs.stream_volumes.at(7), 200);
    set_stream_volume(prefs, hosts, 7, 99.6f);
    EXPECT_FALSE(prefs.stream_volumes.contains(7));
    EXPECT_EQ(stream_audio_percent(1.5f), 150);
    EXPECT_EQ(stream_audio_percent(0.004f), 0);
}

TEST(VoiceMenuFullscreen, OneStreamAtATimeAndTheWindowFollows) {
    CallHosts hosts;
    hosts.watched_streams = {{.streamer = 7}, {.streamer = 8, .full_screen = true}};
    toggle_stream_fullscreen(hosts, 7);
    EXPECT_TRUE(hosts.watched_streams[0].full_screen);
    EXPECT_FALSE(hosts.watched_streams[1].full_screen);
    EXPECT_EQ(hosts.fullscreen_stream, 7u);
    EXPECT_EQ(hosts.window_fullscreen, true);
    toggle_stream_fullscreen(hosts, 7);
    EXPECT_FALSE(hosts.watched_streams[0].full_screen);
    EXPECT_EQ(hosts.window_fullscreen, false);
}

TEST(VoiceMenuMention, ASpaceSeparatesTheMentionFromTheText) {
    EXPECT_EQ(append_mention("hi", 42), "hi <@42> ");
    EXPECT_EQ(append_mention("hi ", 42), "hi <@42> ");
    EXPECT_EQ(append_mention("", 42), "<@42> ");
}

TEST(VoiceMenuModeration, MemberPatchesOnlyInAServer) {
    using A = VoiceMenuAction::Kind;
    EXPECT_FALSE(moderation_request(A::server_mute, std::nullopt, 5, true));
    struct Case {
        A kind;
        bool value;
        const char* body;
    };
    const Case cases[] = {{A::server_mute, true, R"({"mute":true})"},
                          {A::server_deafen, false, R"({"deaf":false})"},
                          {A::disconnect, false, R"({"channel_id":null})"}};
    for (const auto& c : cases) {
        const auto request = moderation_request(c.kind, 3, 5, c.value);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->path, "/guilds/3/members/5");
        EXPECT_EQ(boost::json::serialize(request->body), c.body);
    }
}

TEST(VoiceMenuActions, TheActionTableSaysWhichCloseTheMenu) {
    using A = VoiceMenuAction::Kind;
    for (const A kind : {A::input_volume, A::output_volume, A::toggle_deafen, A::listen_to_mic, A::input_sensitivity,
                         A::show_non_video, A::user_volume, A::stream_volume, A::local_mute, A::server_mute,
                         A::server_deafen})
        EXPECT_FALSE(action_closes_menu(kind)) << static_cast<int>(kind);
    for (const A kind : {A::choose_device, A::choose_profile, A::custom_profile, A::voice_settings, A::invite,
                         A::stream_fullscreen, A::watch_stream, A::stop_watching, A::open_profile, A::mention,
                         A::open_dm, A::disconnect, A::copy_id, A::mute_channel, A::notification_level})
        EXPECT_TRUE(action_closes_menu(kind)) << static_cast<int>(kind);
}

}  // namespace
