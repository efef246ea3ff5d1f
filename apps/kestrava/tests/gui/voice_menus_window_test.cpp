// The menus of a call participant and of a channel's notifications over the
// demo world, with a connected call put in place: Mention from a
// participant's menu writes the mention into the open channel's composer;
// the notification menu's "Mute Channel" unfolds its durations beside it and
// one of them mutes the channel. Pictures land in the build folder.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The two ids belong together: put_menu_call places its call in this channel, and the participant
// menu is later opened for this member with this channel as its second id.
constexpr discord::model::Id kMenuVoiceChannel{16};
constexpr std::uint64_t kVoiceMember = 1002;  // in the demo's voice channel

// Builds a call from the store's own channel and session id and marks it connected by hand, with
// no connecting step in between. publish_call is given the app alone, so the call has to be in
// voice_call().current before it runs.
void put_menu_call(App& app) {
    const auto& channel = app.store().channels.at(kMenuVoiceChannel);
    auto call = kestrava::call::new_call(channel.guild_id, kMenuVoiceChannel, app.now(), app.store().session_id);
    call.connected = true;
    app.voice_call().current = std::move(call);
    kestrava::call::publish_call(app);
}

// Moves the pointer without pressing, which is what unfolds a list beside a menu row. Fractions of
// a pixel are cut off, so aim well inside a row rather than at its edge.
void menu_hover(Window& window, float x, float y) {
    SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(x), static_cast<int>(y));
    window_test::nudge(static_cast<int>(x), static_cast<int>(y));
}

void menu_click(Window& window, float x, float y) {
    SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(x), static_cast<int>(y));
    window_test::person().click({static_cast<int>(x), static_cast<int>(y)});
}

// ImGui's frame counter at the moment of the call. Each open_user_menu takes it afresh inside the
// frame callback, so every opening carries the number of its own frame.
std::uint64_t menu_pass() { return static_cast<std::uint64_t>(ImGui::GetFrameCount()); }

// Where a translation is longer than the notification menu's usual width
// ("Use Category Default" in Portuguese, the mute row's line in German), the
// menu grows to its longest text: every row shows its label whole, inside the
// menu, whose top-right corner stays under the anchor's.
TEST(WindowVoiceMenus, TheNotificationMenuGrowsToItsLongestText) {
    // The English texts serve as translation keys. The row count checked below is the size of this
    // array, so a key whose translation isn't drawn fails the test.
    constexpr std::string_view kTexts[] = {"Mute Channel", "Stop notifications and unreads", "Use Category Default",
                                           "All Messages", "Only @mentions", "Nothing"};
    for (const char* language : {"pt-BR", "de", "ru"}) {
        SCOPED_TRACE(language);
        std::vector<window_test::DrawnTexts::Drawn> rows;
        std::optional<ImVec4> menu;
        window_test::DrawnTexts drawn;
        const std::string folder = std::string("kestrava-voice-menu-") + language;
        window_test::run_in_channel(folder.c_str(), kGeneral, [&](Window& window, App& app, int frame) {
            // The language is set two frames before the menu opens, so the menu is measured with
            // the translated texts from its first pass.
            if (frame == 1) kestrava::i18n::set_language(language);
            if (frame == 3)
                kestrava::app::open_user_menu(app, kestrava::hosts::VoiceMenuKind::channel_notifications,
                                              kGeneral.get(), 0, {700, 60, 740, 100}, menu_pass());
            // Drops the texts gathered while the menu was opening, so the rows looked up at frame
            // 20 have the positions of the settled menu.
            if (frame == 19) drawn.clear();
            if (frame < 20) return true;
            const auto texts = window_test::DrawnTexts::take();
            menu = area_rect("##voice-menu");
            // The keys are translated here, while the language is still set. A text that isn't
            // found adds no row, and the size check after the run reports it.
            for (const auto key : kTexts)
                if (const auto* found = window_test::DrawnTexts::find(texts, kestrava::i18n::tr(key))) rows.push_back(*found);
            window_test::write_png(window, "kestrava-channel-notification-menu-" + std::string(language) + ".png");
            return false;
        });
        // The language outlives the run, so it is put back before the first ASSERT: a failing
        // ASSERT leaves the test function at once and would carry the language into later tests.
        kestrava::i18n::set_language("");
        ASSERT_TRUE(menu) << "the menu showed";
        EXPECT_EQ(menu->z, 740) << "its top-right corner under the anchor's";
        // The usual outer width is 206 + 16 = 222. With the right edge held at 740, growing means
        // that the left edge lies left of 518.
        EXPECT_GT(menu->z - menu->x, 206 + 16) << "wider than its usual width for the longest text";
        ASSERT_EQ(rows.size(), std::size(kTexts)) << "every row's text drawn";
        for (const auto& row : rows) {
            SCOPED_TRACE(row.text);
            // Must stay an ASSERT: back() on an empty glyph list in the next check would be
            // undefined.
            ASSERT_FALSE(row.glyphs.empty());
            EXPECT_NE(row.glyphs.back(), U'\u2026') << "shown whole";
            EXPECT_GE(row.rect.x, menu->x);
            EXPECT_LE(row.rect.z, menu->z);
        }
    }
}

// Works as a script over frame numbers, each step leaving some frames for the one before to take
// effect. A menu that isn't there ends the run early and leaves its optional empty, so the ASSERTs
// after the run tell which step was not reached.
TEST(WindowVoiceMenus, MentionFromAParticipantsMenuAndAMuteDurationFromTheChannelsMenu) {
    std::optional<ImVec4> participant, channel_menu, durations;
    std::string draft;
    // was_muted starts as true so that a run ending before frame 28 can't pass the check that the
    // channel began unmuted.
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
            // The middle of the second row: 8 of padding, one row of 36, then half a row. With the
            // menu's corner at 300, 150 the click lands at 360, 212.
            menu_click(window, participant->x + 60, participant->y + 8 + 36 + 18);  // Mention
        }
        if (frame == 28) {
            participant_closed = !app.call().hosts.voice_menu;
            draft = app.chat().message_actions.drafts[kGeneral];
            // Read before the notification menu opens, so that the mute seen at frame 68 can only
            // have come after this point.
            was_muted = app.store().is_channel_muted(kGeneral);
            // The ids change their meaning with the kind of menu: here the channel comes first and
            // the second is 0, while the participant's menu takes the member first and the channel
            // second.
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
    // The number is kVoiceMember written out, so the two must change together. The space after the
    // mention is part of what is expected.
    EXPECT_EQ(draft, "<@1002> ");
    ASSERT_TRUE(channel_menu);
    EXPECT_EQ(channel_menu->z, 740) << "the notification menu's top-right corner under the anchor's";
    // This menu hangs 8 below its anchor, whose bottom is at 100, while the participant's menu
    // above starts on its anchor's own corner.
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
            // Both account menus show under the same area name, so the output menu's rectangle has
            // to be kept before the microphone menu takes its place.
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
    // The anchor sits low in the window and the menu opens upwards from it: the anchor's top is at
    // 700, so the menu ends at 696.
    EXPECT_EQ(output->w, 700 - 4) << "its bottom 4 above the anchor";
    ASSERT_TRUE(input);
    EXPECT_GT(input->w - input->y, output->w - output->y) << "the input rows and their sliders";
    ASSERT_TRUE(devices) << "hovering Input Device unfolds the list";
    EXPECT_NEAR(devices->x, input->z - 5, 1) << "beside the menu, overlapping it by 5";
}

// While the first device listing runs, the unfolded list holds "Default" and
// under it a placeholder row 40 high whose text starts where "Default" does
// and shows whole, the list widening for a longer translation.
TEST(WindowVoiceMenus, TheDeviceListWaitsForTheListingInAPlaceholderRow) {
    for (const char* language : {"", "pt-BR", "fr"}) {
        SCOPED_TRACE(language);
        // The test holds the listing back through this promise. The listing function keeps its own
        // copy of the shared future, so it can still wait on it after this pass of the loop has
        // ended.
        auto release = std::make_shared<std::promise<void>>();
        std::shared_future<void> released = release->get_future().share();
        window_test::DrawnTexts texts;
        std::optional<ImVec4> input, list;
        std::optional<window_test::DrawnTexts::Drawn> choice, placeholder;
        int found_at = 0;
        std::size_t letters = 0;
        const std::string folder = std::string("kestrava-voice-menus-looking-") + language;
        window_test::run_in_channel(folder.c_str(), kGeneral, [&](Window& window, App& app, int frame) {
            // Taken in every frame, used or not, so that the texts searched below are those of the
            // latest frame and not a pile from earlier ones.
            const auto drawn = window_test::DrawnTexts::take();
            if (frame == 1) kestrava::i18n::set_language(language);
            if (frame == 3) {
                // Put in place before the menu opens, so that the listing it starts is the one
                // that waits. The 30 seconds bound the wait for a run that ends without reaching
                // set_value.
                app.call().interface.list_audio_devices = [released] {
                    released.wait_for(std::chrono::seconds(30));
                    return kestrava::hosts::AudioDeviceLists{};
                };
                kestrava::app::open_user_menu(app, kestrava::hosts::VoiceMenuKind::account_microphone, 0, 0,
                                              {80, 700, 112, 732}, menu_pass());
            }
            if (frame <= 3) return true;
            // The menu's first pass measures it off screen.
            if (const auto menu = area_rect("##voice-menu"); menu && menu->x >= 0 && menu->y >= 0) input = menu;
            // Frame 200 is the limit for both the menu and the placeholder. Past it the run ends
            // and the empty optionals fail the ASSERTs below.
            if (!input) return frame < 200;
            list = area_rect("##voice-menu-list");
            // Repeated in each frame until the list shows, as the menu's rectangle may still
            // change after the first hover.
            if (!list) menu_hover(window, input->x + 60, input->y + 8 + 26);  // Input Device
            if (!placeholder) {
                const auto* shown_default = window_test::DrawnTexts::find(drawn, kestrava::i18n::tr("Default"));
                const auto* looking = window_test::DrawnTexts::find(drawn, kestrava::i18n::tr("Looking for devices…"));
                // "Default" can also be drawn outside the list, for instance in the menu to its
                // left. A match starting left of the list is not the list's row, so the search
                // goes on in the next frame.
                if (!list || !looking || !shown_default || shown_default->rect.x < list->x) return frame < 200;
                choice = *shown_default;
                placeholder = *looking;
                // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx).
                // "…" is the three bytes E2 80 A6, of which only E2 counts, so "Looking for
                // devices…" gives 20 letters from 22 bytes.
                letters = static_cast<std::size_t>(std::ranges::count_if(
                    looking->text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
                found_at = frame;
            }
            // The texts keep their places from found_at while the list's rectangle is read anew in
            // each frame: found at frame 40, the picture and the last rectangle come from frame
            // 70.
            if (frame < found_at + 30) return true;  // the picture once the menus have faded in
            window_test::write_png(window, "kestrava-device-list-looking-" + std::string(language) + ".png");
            release->set_value();
            return false;
        });
        kestrava::i18n::set_language("");
        ASSERT_TRUE(list) << "hovering Input Device unfolds the list";
        ASSERT_TRUE(choice && placeholder) << "the default choice and the placeholder";
        EXPECT_NEAR(placeholder->rect.x, choice->rect.x, 1) << "both texts 8 from the rows' left edge";
        const float choice_middle = (choice->rect.y + choice->rect.w) / 2;
        const float placeholder_middle = (placeholder->rect.y + placeholder->rect.w) / 2;
        // From the middle of the 36-high row it is 18 to its lower edge, then 20 to the middle of
        // the 40-high one: 38 in all.
        EXPECT_NEAR(placeholder_middle - choice_middle, 18 + 20, 1.5) << "centred in a 40-high row under the 36-high one";
        // The text ends in "…" of its own: whole means every one of its letters drawn.
        EXPECT_EQ(placeholder->glyphs.size(), letters) << "shown whole";
        EXPECT_LE(placeholder->rect.z, list->z) << "inside the list";
        EXPECT_LE(placeholder->rect.w, list->w);
    }
}

}  // namespace
