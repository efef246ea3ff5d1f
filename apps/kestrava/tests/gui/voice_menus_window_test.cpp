// The menus of a call participant and of a channel's notifications over the
// demo world, with a connected call put in place: Mention from a
// participant's menu writes the mention into the open channel's composer;
// the notification menu's "Mute Channel" unfolds its durations beside it and
// one of them mutes the channel. Pictures land in the build folder.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/call_hosts.hpp"
#include "call/call_state.hpp"
#include "call/voice_call.hpp"
#include "window/window.hpp"
#include "drawn_texts.hpp"
#include "i18n/i18n.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::area_rect;
using window_test::kGeneral;

constexpr discord::model::Id kMenuVoiceChannel{16};
constexpr std::uint64_t kVoiceMember = 1002;  // in the demo's voice channel

void put_menu_call(App& app) {
    const auto& channel = app.store().channels.at(kMenuVoiceChannel);
    auto call = kestrava::call::new_call(channel.guild_id, kMenuVoiceChannel, app.now(), app.store().session_id);
    call.connected = true;
    app.voice_call().current = std::move(call);
    kestrava::call::publish_call(app);
}

void menu_hover(Window& window, float x, float y) {
    SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(x), static_cast<int>(y));
    window_test::nudge(static_cast<int>(x), static_cast<int>(y));
}

void menu_click(Window& window, float x, float y) {
    SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(x), static_cast<int>(y));
    window_test::click_in_one_batch(static_cast<int>(x), static_cast<int>(y));
}

std::uint64_t menu_pass() { return static_cast<std::uint64_t>(ImGui::GetFrameCount()); }

// In Portuguese "Use Category Default" is longer than the notification menu's
// row: it ends in "…", and resting the pointer on it shows it whole, once.
TEST(WindowVoiceMenus, ACutRowLabelShowsWholeWhileThePointerRestsOnIt) {
    window_test::DrawnTexts drawn;
    std::optional<window_test::DrawnTexts::Drawn> row;
    std::string label;
    int whole_shown = 0;
    window_test::run_in_channel("kestrava-voice-menu-pt-br", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) kestrava::i18n::set_language("pt-BR");
        if (frame == 3)
            kestrava::app::open_user_menu(app, kestrava::hosts::VoiceMenuKind::channel_notifications, kGeneral.get(), 0,
                                          {700, 60, 740, 100}, menu_pass());
        if (frame == 19) drawn.clear();
        if (frame == 20) {
            label = kestrava::i18n::tr("Use Category Default");
            const auto texts = window_test::DrawnTexts::take();
            if (const auto* found = window_test::DrawnTexts::find(texts, label)) row = *found;
            if (!row) return false;
            window_test::write_png(window, "kestrava-channel-notification-menu-pt-br.png");
        }
        if (frame >= 20 && row) menu_hover(window, (row->rect.x + row->rect.z) / 2, (row->rect.y + row->rect.w) / 2);
        if (frame == 63) drawn.clear();
        if (frame == 64) {
            window_test::write_png(window, "kestrava-channel-notification-menu-pt-br-tooltip.png");
            for (const auto& text : window_test::DrawnTexts::take())
                if (text.text == label && !text.glyphs.empty() && text.glyphs.back() != U'\u2026') ++whole_shown;
            return false;
        }
        return true;
    });
    kestrava::i18n::set_language("");
    ASSERT_TRUE(row) << "the menu shows the row";
    ASSERT_FALSE(row->glyphs.empty());
    EXPECT_EQ(row->glyphs.back(), U'\u2026') << "the label ends in an ellipsis";
    EXPECT_EQ(whole_shown, 1) << "the whole label shows once while the pointer rests on it";
}

TEST(WindowVoiceMenus, MentionFromAParticipantsMenuAndAMuteDurationFromTheChannelsMenu) {
    std::optional<ImVec4> participant, channel_menu, durations;
    std::string draft;
    bool participant_closed = false, muted = false, was_muted = true;
    window_test::run_in_channel("kestrava-voice-menus", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) put_menu_call(app);
        if (frame == 3)
            kestrava::app::open_user_menu(app, kestrava::hosts::VoiceMenuKind::participant, kVoiceMember,
                                          kMenuVoiceChannel.get(), {300, 150, 340, 190}, menu_pass());
        if (frame == 25) {
            participant = area_rect("##voice-menu");
            if (!participant) return false;
            window_test::write_png(window, "kestrava-participant-menu.png");
            menu_click(window, participant->x + 60, participant->y + 8 + 36 + 18);  // Mention
        }
        if (frame == 28) {
            participant_closed = !app.call().hosts.voice_menu;
            draft = app.chat().message_actions.drafts[kGeneral];
            was_muted = app.store().is_channel_muted(kGeneral);
            kestrava::app::open_user_menu(app, kestrava::hosts::VoiceMenuKind::channel_notifications, kGeneral.get(), 0,
                                          {700, 60, 740, 100}, menu_pass());
        }
        if (frame == 45) {
            channel_menu = area_rect("##voice-menu");
            if (!channel_menu) return false;
            menu_hover(window, channel_menu->x + 60, channel_menu->y + 8 + 26);  // Mute Channel
        }
        if (frame == 65) {
            durations = area_rect("##voice-menu-list");
            if (!durations) return false;
            window_test::write_png(window, "kestrava-channel-mute-menu.png");
            menu_click(window, durations->x + 60, durations->y + 8 + 18);  // For 15 Minutes
        }
        if (frame == 68) {
            muted = app.store().is_channel_muted(kGeneral);
            return false;
        }
        return true;
    });
    ASSERT_TRUE(participant) << "the participant's menu showed";
    EXPECT_EQ(participant->x, 300) << "its top-left corner at the anchor's";
    EXPECT_EQ(participant->y, 150);
    EXPECT_TRUE(participant_closed) << "Mention closes the menu";
    EXPECT_EQ(draft, "<@1002> ");
    ASSERT_TRUE(channel_menu);
    EXPECT_EQ(channel_menu->z, 740) << "the notification menu's top-right corner under the anchor's";
    EXPECT_EQ(channel_menu->y, 108);
    ASSERT_TRUE(durations) << "hovering Mute Channel unfolds the durations";
    EXPECT_FALSE(was_muted);
    EXPECT_TRUE(muted) << "For 15 Minutes muted the channel";
}

// The account panel's two menus: the output options 206 wide without the
// input rows, and the input options whose "Input Device" row unfolds the
// device list beside the menu ("Default" first, "Looking for devices…" until
// the listing is in).
TEST(WindowVoiceMenus, TheAccountMenusAndTheInputDeviceList) {
    std::optional<ImVec4> output, input, devices;
    window_test::run_in_channel("kestrava-voice-menus-account", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 3)
            kestrava::app::open_user_menu(app, kestrava::hosts::VoiceMenuKind::account_output, 0, 0,
                                          {80, 700, 112, 732}, menu_pass());
        if (frame == 25) {
            output = area_rect("##voice-menu");
            if (!output) return false;
            window_test::write_png(window, "kestrava-output-menu.png");
            kestrava::app::open_user_menu(app, kestrava::hosts::VoiceMenuKind::account_microphone, 0, 0,
                                          {80, 700, 112, 732}, menu_pass());
        }
        if (frame == 45) {
            input = area_rect("##voice-menu");
            if (!input) return false;
            menu_hover(window, input->x + 60, input->y + 8 + 26);  // Input Device
        }
        if (frame == 65) {
            devices = area_rect("##voice-menu-list");
            window_test::write_png(window, "kestrava-input-device-list.png");
            return false;
        }
        return true;
    });
    ASSERT_TRUE(output);
    EXPECT_EQ(output->z - output->x, 206 + 16);
    EXPECT_EQ(output->w, 700 - 4) << "its bottom 4 above the anchor";
    ASSERT_TRUE(input);
    EXPECT_GT(input->w - input->y, output->w - output->y) << "the input rows and their sliders";
    ASSERT_TRUE(devices) << "hovering Input Device unfolds the list";
    EXPECT_NEAR(devices->x, input->z - 5, 1) << "beside the menu, overlapping it by 5";
}

}  // namespace
