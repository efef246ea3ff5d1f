// The shell's dialogs as a person meets them in the demo world: the notice
// for an over-long message, the delete confirmation, the link warning and a
// stack of toasts. The pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <algorithm>

#include <SDL.h>
#include <imgui/imgui.h>

#include "app/app.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::kGeneral;

// A key is pressed after one frame and released two frames later: the
// toolkit sees a press and its release only in different frames.
void key_over_frames(int frame, int at, SDL_Keycode code) {
    if (frame == at) window_test::key(code, true);
    if (frame == at + 2) window_test::key(code, false);
}

TEST(WindowShellDialogs, TooLongNoticeConfirmationLinkWarningAndToasts) {
    std::optional<kestrava::overlays::TooLong> shown;
    bool kept_after_sending_enter = false, closed_by_enter = false, confirm_shown = false, confirm_escaped = false;
    bool link_held = false, link_dropped = false;
    window_test::run_in_channel("kestrava-shell-dialogs", kGeneral, [&](Window& window, App& app, int frame) {
        // Pasted, as a person brings a text this long.
        if (frame == 4) {
            SDL_SetClipboardText(std::string(2345, 'a').c_str());
            window_test::key(SDLK_v, true, KMOD_CTRL);
        }
        if (frame == 5) window_test::key(SDLK_v, false);
        key_over_frames(frame, 10, SDLK_RETURN);
        if (frame == 13) {
            shown = app.overlays().too_long;
            kept_after_sending_enter = shown.has_value();
        }
        // Each picture once the dialog's opening motion has settled.
        if (frame == 24) window_test::write_png(window, "kestrava-too-long.png");
        key_over_frames(frame, 26, SDLK_RETURN);
        if (frame == 30) closed_by_enter = !app.overlays().too_long;

        if (frame == 32) {
            const auto& messages = app.store().messages.at(kGeneral).messages;
            const auto with_text = std::find_if(messages.rbegin(), messages.rend(),
                                                [](const auto& message) { return !message.content.empty(); });
            if (with_text == messages.rend()) return false;  // the demo channel has a message with text
            app.conversation_dialogs().message_confirm = kestrava::hosts::MessageConfirm{*with_text, false, true};
        }
        if (frame == 44) {
            confirm_shown = app.conversation_dialogs().message_confirm.has_value();
            window_test::write_png(window, "kestrava-delete-confirm.png");
        }
        key_over_frames(frame, 44, SDLK_ESCAPE);
        if (frame == 48) confirm_escaped = !app.conversation_dialogs().message_confirm;

        if (frame == 50) app.open_link("https://example.org/a/long/path/to/a/page?with=query");
        if (frame == 62) {
            link_held = app.link_guard().pending() != nullptr;
            window_test::write_png(window, "kestrava-link-warning.png");
        }
        key_over_frames(frame, 62, SDLK_ESCAPE);
        if (frame == 66) link_dropped = app.link_guard().pending() == nullptr;

        if (frame == 68) {
            app.push_toast("Couldn't delete message: Missing Access", true);
            app.push_toast("Copied to the clipboard", false);
            app.push_toast("The third notice stacks below the other two and is the newest of them", false);
        }
        if (frame == 80) {
            window_test::write_png(window, "kestrava-toasts.png");
            return false;
        }
        return true;
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, (kestrava::overlays::TooLong{2345, 2000}));
    EXPECT_TRUE(kept_after_sending_enter) << "the Enter that sent the text does not close the notice";
    EXPECT_TRUE(closed_by_enter);
    EXPECT_TRUE(confirm_shown && confirm_escaped);
    EXPECT_TRUE(link_held && link_dropped);
}

// The close glyphs of the App Directory and of the quest video, clicked as a
// touchpad taps: each closes its window.
TEST(WindowShellDialogs, TheCloseGlyphsCloseTheAppDirectoryAndTheQuestVideo) {
    bool directory_shown = false, directory_closed = false, video_shown = false, video_closed = false;
    std::optional<ImVec4> rect;
    SDL_Point glyph{0, 0};
    window_test::run_in_channel("kestrava-close-glyphs", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 2) app.overlays().open_app_directory(std::nullopt);
        // The pointer comes to the glyph once the opening motion has settled, then taps it.
        if (frame == 14) {
            rect = window_test::area_rect("app_directory");
            directory_shown = rect.has_value();
            if (!rect) return false;
            // The glyph sits at the header's right end, inside the 20-point padding.
            glyph = {static_cast<int>(rect->z) - 37, static_cast<int>(rect->y) + 31};
            SDL_WarpMouseInWindow(window.sdl(), glyph.x, glyph.y);
        }
        if (frame == 16) {
            window_test::write_png(window, "kestrava-app-directory-close.png");
            window_test::click_in_one_batch(glyph.x, glyph.y);
        }
        if (frame == 20) directory_closed = !app.overlays().app_directory;

        if (frame == 22) {
            auto& video = app.overlays().quest_video.emplace();
            video.title = "Watch the trailer";
            video.quiet = true;
            video.reporting = false;
        }
        if (frame == 34) {
            rect = window_test::area_rect("quest_video");
            video_shown = rect.has_value();
            if (!rect) return false;
            // The glyph ends the row under the picture, 16 points in from the frame.
            glyph = {static_cast<int>(rect->z) - 26, static_cast<int>(rect->w) - 25};
            SDL_WarpMouseInWindow(window.sdl(), glyph.x, glyph.y);
        }
        if (frame == 36) {
            window_test::write_png(window, "kestrava-quest-video-close.png");
            window_test::click_in_one_batch(glyph.x, glyph.y);
        }
        if (frame == 40) {
            video_closed = !app.overlays().quest_video;
            return false;
        }
        return true;
    });
    EXPECT_TRUE(directory_shown && directory_closed);
    EXPECT_TRUE(video_shown && video_closed);
}

}  // namespace
