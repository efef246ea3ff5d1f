// The shell's dialogs as a person meets them in the demo world: the notice
// for an over-long message, the delete confirmation, the link warning and a
// stack of toasts. The pictures land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>

#include <SDL.h>
#include <imgui/imgui.h>

#include "app/app.hpp"
#include "media/quest_video.hpp"
#include "app/message_confirm.hpp"
#include "style/theme.hpp"
#include "ui/context.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::kGeneral;

TEST(WindowShellDialogs, TooLongNoticeConfirmationLinkWarningAndToasts) {
    std::optional<kestrava::overlays::TooLong> shown;
    bool kept_after_sending_enter = false, closed_by_enter = false, confirm_shown = false, confirm_escaped = false;
    bool link_held = false, link_dropped = false;
    std::optional<int> pasted_at;
    window_test::run_in_channel("kestrava-shell-dialogs", kGeneral, [&](Window& window, App& app, int drawn) {
        // Pasted, as a person brings a text this long.
        if (drawn == 4) {
            SDL_SetClipboardText(std::string(2345, 'a').c_str());
            window_test::key(SDLK_v, true, KMOD_CTRL);
        }
        if (drawn == 5) window_test::key(SDLK_v, false);
        // The clipboard answers in its own time: the steps go on from the frame it did.
        if (!pasted_at) {
            if (drawn > 5 && app.chat().message_actions.drafts[kGeneral].size() == 2345) pasted_at = drawn;
            return true;
        }
        const int frame = drawn - *pasted_at + 6;
        window_test::key_over_frames(frame, 10, SDLK_RETURN);
        if (frame == 13) {
            shown = app.overlays().too_long;
            kept_after_sending_enter = shown.has_value();
        }
        // Each picture once the dialog's opening motion has settled.
        if (frame == 24) window_test::write_png(window, "kestrava-too-long.png");
        window_test::key_over_frames(frame, 26, SDLK_RETURN);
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
        window_test::key_over_frames(frame, 44, SDLK_ESCAPE);
        if (frame == 48) confirm_escaped = !app.conversation_dialogs().message_confirm;

        if (frame == 50) app.open_link("https://example.org/a/long/path/to/a/page?with=query");
        if (frame == 62) {
            link_held = app.link_guard().pending() != nullptr;
            window_test::write_png(window, "kestrava-link-warning.png");
        }
        window_test::key_over_frames(frame, 62, SDLK_ESCAPE);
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

// The delete and pin confirmations preview a message as the chat draws it: the
// demo's GIF shows as its picture's box, not as its address, and a picture
// attachment as its picture, not as the author's name alone.
TEST(WindowShellDialogs, TheConfirmationsPreviewAGifAndAPictureAsTheChatDrawsThem) {
    std::optional<ImVec4> gif_preview, picture_preview;
    bool url_in_preview = true;
    const auto find = [](App& app, auto pick) -> const discord::model::Message* {
        const auto& messages = app.store().messages.at(kGeneral).messages;
        const auto found = std::find_if(messages.begin(), messages.end(), pick);
        return found == messages.end() ? nullptr : &*found;
    };
    const auto gif = [](const discord::model::Message& m) {
        return !m.embeds.empty() && m.embeds.front().type == "gifv";
    };
    const auto picture = [](const discord::model::Message& m) { return !m.attachments.empty(); };
    window_test::run_in_channel("kestrava-confirm-preview", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 2) {
            const auto* message = find(app, gif);
            if (!message) return false;
            kestrava::app::delete_message(app, *message);
        }
        if (frame == 14) {
            gif_preview = window_test::area_rect("message_confirm");
            // The link's text would be the line under the author's name, right of the avatar.
            if (gif_preview)
                url_in_preview = window_test::letters_in_columns(window.read_pixels(), static_cast<int>(gif_preview->x) + 100,
                                                                 static_cast<int>(gif_preview->z) - 40,
                                                                 static_cast<int>(gif_preview->y) + 112,
                                                                 static_cast<int>(gif_preview->y) + 135);
            window_test::write_png(window, "kestrava-confirm-gif.png");
        }
        window_test::key_over_frames(frame, 16, SDLK_ESCAPE);
        if (frame == 20) {
            const auto* message = find(app, picture);
            if (!message) return false;
            kestrava::app::pin_message(app, *message, true);
        }
        if (frame == 32) {
            picture_preview = window_test::area_rect("message_confirm");
            window_test::write_png(window, "kestrava-confirm-picture.png");
            return false;
        }
        return true;
    });
    // With a preview of two lines (the author and one line of text) the dialog is about 260 high.
    ASSERT_TRUE(gif_preview) << "the delete confirmation showed";
    EXPECT_GT(gif_preview->w - gif_preview->y, 340) << "the GIF's picture box, not one line of its address";
    EXPECT_FALSE(url_in_preview) << "the GIF's address is not written out";
    ASSERT_TRUE(picture_preview) << "the pin confirmation showed";
    EXPECT_GT(picture_preview->w - picture_preview->y, 380) << "the attached picture below the text";
}

// On the sign-in screen a link the page opens (as the login view hands it to
// the widgets) asks first with the "Leaving Kestrava" dialog, and Escape
// drops it without opening anything.
TEST(WindowShellDialogs, ALinkFromTheSignInScreenAsksBeforeLeaving) {
    const auto data_dir = window_test::data_home() / "kestrava-signed-out-link";
    std::filesystem::remove_all(data_dir);
    int frame = 0;
    bool signed_out = false, asked = false, dropped = false;
    const auto bound = window_test::run_deadline();
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        window_test::nudge(900, 200);
        ++frame;
        if (frame == 4) {
            signed_out = !app.signed_in_view();
            kestrava::ui::ContextScope scope(window.widgets());
            kestrava::ui::context().open_link("https://example.org/terms");
        }
        if (frame == 16) {
            asked = app.link_guard().pending() != nullptr && window_test::area_rect("link_warning").has_value();
            window_test::write_png(window, "kestrava-signed-out-link.png");
        }
        window_test::key_over_frames(frame, 16, SDLK_ESCAPE);
        if (frame == 20) {
            dropped = app.link_guard().pending() == nullptr;
            window_test::quit();
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = false, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_TRUE(signed_out);
    EXPECT_TRUE(asked) << "the dialog shows over the sign-in screen";
    EXPECT_TRUE(dropped);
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
            window_test::person().click({glyph.x, glyph.y});
        }
        if (frame == 20) directory_closed = !app.overlays().app_directory;

        if (frame == 22) {
            kestrava::quest_video::QuestVideoArgs trailer;
            trailer.title = "Watch the trailer";
            trailer.needed = 30;
            app.overlays().quest_video = std::make_unique<kestrava::quest_video::QuestVideo>(trailer, [] {});
            app.overlays().quest_video->plain = true;
            app.overlays().quest_video->report_progress = false;
        }
        if (frame == 34) {
            rect = window_test::area_rect("quest_video");
            video_shown = rect.has_value();
            if (!rect) return false;
            // The glyph ends the title row, 16 points in from the frame.
            glyph = {static_cast<int>(rect->z) - 26, static_cast<int>(rect->y) + 26};
            SDL_WarpMouseInWindow(window.sdl(), glyph.x, glyph.y);
        }
        if (frame == 36) {
            window_test::write_png(window, "kestrava-quest-video-close.png");
            window_test::person().click({glyph.x, glyph.y});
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

// The microphone menu's outline on the dark theme is the premultiplied grey
// #3F3F43 at alpha 0x70 laid over the menu's fill: the outline row's red is
// the fill's red × (1 − 0x70/255) plus 0x3F.
TEST(WindowShellDialogs, TheMicrophoneMenuOutlineIsThePremultipliedGrey) {
    std::optional<ImVec4> menu;
    int arrow_x = 0, arrow_y = 0;
    std::optional<int> outline_red, fill_red;
    window_test::run_in_channel("kestrava-voice-menu-outline", kGeneral, [&](Window& window, App&, int frame) {
        if (frame == 1) {
            const auto panel = window_test::area_rect("##user_area");
            if (!panel) return false;
            arrow_y = static_cast<int>(panel->w - 29);
            arrow_x = static_cast<int>(panel->z - 6 - 3 * 32 - 2 * 14) + 32 + 7;
            SDL_WarpMouseInWindow(window.sdl(), arrow_x, arrow_y);
        }
        if (frame == 2) window_test::person().click({arrow_x, arrow_y});
        if (frame == 24) {  // once the menu has faded in
            menu = window_test::area_rect("##voice-menu");
            if (!menu) return false;
            window_test::write_png(window, "kestrava-voice-menu-outline.png");
            const auto image = window.read_pixels();
            const auto x = static_cast<std::size_t>((menu->x + menu->z) / 2);
            const auto top = static_cast<std::size_t>(menu->y);
            const auto red = [&](std::size_t y) { return static_cast<int>(image.pixel(x, y)[0]); };
            outline_red = std::max({red(top - 1), red(top), red(top + 1)});
            fill_red = red(top + 4);
            return false;
        }
        return true;
    });
    ASSERT_TRUE(menu) << "a click on the microphone's arrow opened its menu";
    ASSERT_TRUE(outline_red && fill_red);
    ASSERT_FALSE(kestrava::style::current_theme().light);
    const double expected = *fill_red * (1.0 - 0x70 / 255.0) + 0x3F;
    EXPECT_NEAR(*outline_red, expected, 4.0) << "fill red " << *fill_red;
}

// The custom status editor's footer, clicked: "Cancel" (left of "Save")
// closes it with the status unchanged; reopened, typed into and saved with
// "Save" at the row's right end, the status takes the typed text.
TEST(WindowShellDialogs, TheStatusEditorsCancelKeepsTheStatusAndSaveTakesTheText) {
    std::optional<std::string> before, after_cancel, after_save;
    bool closed_by_cancel = false, closed_by_save = false;
    SDL_Point save{}, cancel{};
    const auto status_text = [](const App& app) {
        return app.store().custom_status ? app.store().custom_status->text : std::string("(none)");
    };
    window_test::run_in_channel("kestrava-status-footer", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1 || frame == 40) app.account_menus().begin_custom_status_edit(app.store().custom_status);
        if (frame == 1) before = status_text(app);
        if (frame == 20 || frame == 60) {
            const auto editor = window_test::area_rect("custom_status_editor");
            if (!editor) return false;
            // The row's right end is 20 points inside the frame, its middle 36 points above the bottom.
            const int row_y = static_cast<int>(editor->w - 18 - 18);
            save = {static_cast<int>(editor->z - 20 - 48), row_y};
            cancel = {static_cast<int>(editor->z - 20 - 96 - 8 - 10), row_y};
            if (frame == 60) window_test::write_png(window, "kestrava-status-footer.png");
            const SDL_Point target = frame == 20 ? cancel : save;
            SDL_WarpMouseInWindow(window.sdl(), target.x, target.y);
        }
        if (frame == 22) window_test::person().click({cancel.x, cancel.y});
        if (frame == 28) {
            closed_by_cancel = !app.account_menus().status_editor;
            after_cancel = status_text(app);
        }
        if (frame == 48) window_test::person().type("zz");
        if (frame == 62) window_test::person().click({save.x, save.y});
        if (frame == 68) {
            closed_by_save = !app.account_menus().status_editor;
            after_save = status_text(app);
            return false;
        }
        return true;
    });
    ASSERT_TRUE(before && after_cancel && after_save);
    EXPECT_TRUE(closed_by_cancel);
    EXPECT_EQ(*after_cancel, *before) << "Cancel saves nothing";
    EXPECT_TRUE(closed_by_save);
    const std::string typed = (*before == "(none)" ? std::string() : *before) + "zz";
    EXPECT_EQ(*after_save, typed);
}

// The share dialog's footer with no destination chosen: "Send" at the right
// end is dimmed and a click on it does nothing; "Cancel" to its left closes.
TEST(WindowShellDialogs, TheShareDialogsSendWaitsForADestinationAndCancelCloses) {
    bool open_after_send = false, closed_by_cancel = false;
    SDL_Point send{}, cancel{};
    window_test::run_in_channel("kestrava-share-footer", kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) app.switcher().open_share_dialog("https://discord.com/users/1002");
        if (frame == 20) {
            const auto dialog = window_test::area_rect("forward_dialog");
            if (!dialog) return false;
            // 16 points inside the frame; the row's middle 18 points above the inner bottom.
            const int row_y = static_cast<int>(dialog->w - 16 - 18);
            send = {static_cast<int>(dialog->z - 16 - 45), row_y};
            cancel = {static_cast<int>(dialog->z - 16 - 90 - 8 - 35), row_y};
            window_test::write_png(window, "kestrava-share-footer.png");
            SDL_WarpMouseInWindow(window.sdl(), send.x, send.y);
        }
        if (frame == 22) window_test::person().click({send.x, send.y});
        if (frame == 28) {
            open_after_send = app.switcher().forward.has_value();
            SDL_WarpMouseInWindow(window.sdl(), cancel.x, cancel.y);
        }
        if (frame == 30) window_test::person().click({cancel.x, cancel.y});
        if (frame == 36) {
            closed_by_cancel = !app.switcher().forward;
            return false;
        }
        return true;
    });
    EXPECT_TRUE(open_after_send) << "Send without a destination leaves the dialog open";
    EXPECT_TRUE(closed_by_cancel);
}
