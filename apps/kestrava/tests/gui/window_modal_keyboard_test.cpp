// A modal dialog holds the keyboard: typing does not reach the composer
// behind it, Enter confirms the dialog instead of sending, Escape cancels,
// and the composer has the keyboard again once the dialog is gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/app.hpp"
#include "app/message_confirm.hpp"
#include "shell/link_guard.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::kGeneral;

// Whether the channel shows a message made of what the test typed (the demo's own never are).
bool sent_from_the_composer(const App& app) {
    // A const store is searched with find, and a channel without a message list counts as nothing
    // sent.
    const auto list = app.store().messages.find(kGeneral);
    if (list == app.store().messages.end()) return false;
    return std::ranges::any_of(list->second.messages, [](const auto& message) {
        // The set holds exactly the letters of "ab", "xyz", "cd", "q" and "zz", so a wrongly sent
        // "abcd" matches while a text with a space or any other letter does not. Typing a new
        // letter in the test means adding it here. Empty content is ruled out first because
        // find_first_not_of also gives npos for it.
        return !message.content.empty() && message.content.find_first_not_of("abcdqxyz") == std::string::npos;
    });
}

// The callback is a script keyed on the frame number: input goes in on one frame and its effect is
// copied into these locals some frames later, which leaves the window time to handle it. The
// expectations run only after the window is done, so what they check must be saved outside the
// callback.
TEST(WindowModalKeyboard, TheLinkWarningAndTheDeleteConfirmationTakeTheKeysTheComposerHad) {
    std::vector<std::string> opened;
    std::string before_dialog, under_link_warning, after_link_warning, under_confirm, at_end;
    bool warning_shown = false, warning_gone = false, confirm_shown = false, confirm_gone = false;
    bool confirm_escaped = false, escaped_kept_message = false;
    std::optional<discord::model::Message> doomed;
    bool doomed_deleted = false, sent_anything = false;
    // MessageLogger, on by default, would keep the deleted message on screen.
    const auto data_dir = window_test::data_home() / "kestrava-modal-keyboard";
    std::filesystem::create_directories(data_dir);
    // The temporary stream closes at the end of the statement, so the settings are on disk before
    // the app starts in the folder of the same name.
    std::ofstream(data_dir / "solvane.json") << R"({"plugins": {"MessageLogger": {"enabled": false}}})";
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-modal-keyboard", kGeneral, [&](Window& window, App& app, int frame) {
        auto& draft = app.chat().message_actions.drafts[kGeneral];
        if (frame == 2) window_test::person().type("ab");
        if (frame == 12) {
            before_dialog = draft;
            // The replacement guard records the address instead of opening a browser, and has to
            // be in place before open_link raises the warning.
            app.link_guard() = kestrava::shell::LinkGuard([&](const std::string& url) {
                opened.push_back(url);
                return true;
            });
            app.open_link("https://example.org/page");
        }
        // Typed and Enter pressed while "Leaving Kestrava" shows.
        if (frame == 20) {
            warning_shown = app.link_guard().pending() != nullptr;
            window_test::person().type("xyz");
        }
        if (frame == 30) {
            under_link_warning = draft;
            window_test::write_png(window, "kestrava-modal-keyboard-link.png");
        }
        // Called on every frame, since it is given both the current frame and the one to start at.
        window_test::key_over_frames(frame, 32, SDLK_RETURN);
        if (frame == 38) warning_gone = app.link_guard().pending() == nullptr;
        // The composer takes typing again.
        if (frame == 40) window_test::person().type("cd");
        if (frame == 50) after_link_warning = draft;

        // The delete confirmation, as the message menu asks for it: Escape backs out first.
        if (frame == 52) {
            const auto& messages = app.store().messages.at(kGeneral).messages;
            const auto with_text = std::find_if(messages.rbegin(), messages.rend(),
                                                [](const auto& message) { return !message.content.empty(); });
            // Later steps dereference doomed, so the run stops here if no message has text.
            if (with_text == messages.rend()) return false;
            // A copy, because its id is still needed once the store has dropped the message.
            doomed = *with_text;
            kestrava::app::delete_message(app, *doomed);
        }
        // Has no snapshot of its own: the draft read at frame 90 must lack this "q" as well as the
        // "zz".
        if (frame == 60) window_test::person().type("q");
        window_test::key_over_frames(frame, 66, SDLK_ESCAPE);
        if (frame == 72) {
            confirm_escaped = !app.conversation_dialogs().message_confirm;
            // Read before the second request below, so it shows what Escape alone left behind.
            escaped_kept_message = app.store().message(kGeneral, doomed->id) != nullptr;
            kestrava::app::delete_message(app, *doomed);
        }
        if (frame == 80) {
            confirm_shown = app.conversation_dialogs().message_confirm.has_value();
            window_test::person().type("zz");
        }
        if (frame == 90) {
            under_confirm = draft;
            window_test::write_png(window, "kestrava-modal-keyboard-confirm.png");
        }
        window_test::key_over_frames(frame, 92, SDLK_RETURN);
        if (frame == 98) confirm_gone = !app.conversation_dialogs().message_confirm;
        // From frame 99 on, each frame looks again until the message is gone or the wait fails;
        // only then is the final state read.
        if (frame > 98) {
            doomed_deleted = app.store().message(kGeneral, doomed->id) == nullptr;
            // The demo's answer comes in its own time.
            if (!awaits.until(doomed_deleted, "the demo's deletion of the message")) return !awaits.failed();
            at_end = draft;
            sent_anything = sent_from_the_composer(app);
            return false;
        }
        return true;
    });
    EXPECT_EQ(before_dialog, "ab") << "the composer had the keyboard before";
    EXPECT_TRUE(warning_shown);
    EXPECT_EQ(under_link_warning, "ab") << "nothing typed reaches the composer behind the link warning";
    EXPECT_TRUE(warning_gone) << "Enter visits the site";
    // Comparing the whole list also proves that the link was opened just once.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/page"});
    EXPECT_EQ(after_link_warning, "abcd") << "the composer has the keyboard back";
    EXPECT_TRUE(confirm_escaped) << "Escape cancels the delete";
    EXPECT_TRUE(escaped_kept_message);
    EXPECT_TRUE(confirm_shown);
    EXPECT_EQ(under_confirm, "abcd") << "nothing typed reaches the composer behind the confirmation";
    EXPECT_TRUE(confirm_gone) << "Enter confirms the delete";
    EXPECT_TRUE(doomed_deleted) << "and the message is deleted";
    EXPECT_EQ(at_end, "abcd");
    EXPECT_FALSE(sent_anything) << "Enter sent no message from the composer";
}

}  // namespace
