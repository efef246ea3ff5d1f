// The demo world's busiest channel in the chat view under a virtual X server:
// grouped rows, a reply, a code block, mentions, the unread divider with the
// new-messages bar, the hover toolbar, the reply bar and a draft in the
// composer; then the jump to the oldest message with the channel's
// beginning. Saved as pictures in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>

#include "app/app.hpp"
#include "app/chat_panel.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

using window_test::kGeneral;


using window_test::button;
using window_test::key;

void type_text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    SDL_PushEvent(&event);
}

// The pointer over the messages: the one under it shows its toolbar.
void nudge_over_messages() { window_test::nudge(900, 360); }

// A reply to the channel's newest message, as the service would send it,
// after a message of mine with mentions and a code block.
void add_reply(App& app) {
    auto& list = app.store().messages[kGeneral].messages;
    ASSERT_FALSE(list.empty());
    discord::model::Message code;
    code.id = Id(list.back().id.get() + (1ull << 22) * 30'000);
    code.channel_id = kGeneral;
    code.author = *app.store().me;
    code.content = "Mentions: <@1001> in <#12>, and some code:\n```cpp\nint main() { return 0; }\n```";
    code.timestamp = list.back().timestamp;
    app.store().push_message(std::move(code));
    const auto target = list.back();
    discord::model::Message reply;
    reply.id = Id(target.id.get() + (1ull << 22) * 60'000);
    reply.channel_id = kGeneral;
    reply.author = *app.store().me;
    reply.content = "Agreed, and `code` stays code.";
    reply.timestamp = target.timestamp;
    reply.type = 19;
    reply.referenced_message = target;
    discord::model::IncomingReference reference;
    reference.message_id = target.id;
    reply.message_reference = reference;
    app.store().push_message(std::move(reply));
}

TEST(ChatWindow, DemoChannelWithReplyAndDraftIsDrawnAndSaved) {
    const auto data_dir = window_test::data_home() / "kestrava-chat";
    const auto bound = window_test::run_deadline();
    int frames_since_ready = -1;
    bool loaded = false, drawn = false, sent = false, more_at_first = false, older_too_soon = false, older_asked = false;
    bool bar_shown = false, bottom_reported = false, left_bottom = false, reply_used = false, jumped = false;
    std::string composed, left_in_composer = "unread", last_content;
    std::size_t rows = 0;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    int composer_y = 0;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        if (composer_y == 0) nudge_over_messages();
        else SDL_WarpMouseInWindow(window.sdl(), 700, frames_since_ready > 24 ? 300 : composer_y);
        if (frames_since_ready < 0) {
            if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
            frames_since_ready = 0;
            window_test::open_channel(app, kGeneral);
            app.chat().message_actions.drafts[kGeneral] = "A draft kept for this channel, mentioning @bob";
        }
        ++frames_since_ready;
        const auto list = app.store().messages.find(kGeneral);
        if (!loaded && list != app.store().messages.end() && list->second.loaded) {
            loaded = true;
            rows = list->second.messages.size();
            more_at_first = list->second.has_more;
            add_reply(app);
            frames_since_ready = 1;
            // Unread from the fourth newest on, and a reply started to the newest.
            auto& messages = app.store().messages[kGeneral].messages;
            app.chat().message_actions.new_messages_bar =
                kestrava::content::NewMessagesBar{kGeneral, messages[messages.size() - 4].id, 1};
            app.chat().reply_to = kestrava::chat::reply_target(app.store(), kGeneral, messages[messages.size() - 3].id);
        }

        if (loaded && frames_since_ready == 10) {
            // Opening at the bottom asks for no older page.
            older_too_soon = app.store().messages[kGeneral].loading || !app.store().messages[kGeneral].has_more;
            window_test::write_png(window, "kestrava-chat-channel.png");
            const auto& bar = app.chat().message_actions.new_messages_bar;
            bar_shown = bar && bar->state == 1;
            bottom_reported = app.chat().scroll_tracking.at_bottom(kGeneral).value_or(false);
            const auto image = window.read_pixels();
            // Something besides the background in the main area's text column.
            const auto background = image.pixel(image.width() - 40, 200);
            for (std::size_t y = 100; y + 100 < image.height() && !drawn; y += 2)
                for (std::size_t x = 400; x + 100 < image.width() && !drawn; x += 2) {
                    const auto p = image.pixel(x, y);
                    drawn = p[0] != background[0] || p[1] != background[1] || p[2] != background[2];
                }
            app.chat().message_actions.drafts[kGeneral].clear();
        }
        // Into the composer: a click, a line, Shift+Enter, a second line, Enter.
        if (loaded && frames_since_ready == 10) {
            int width = 0;
            SDL_GetWindowSize(window.sdl(), &width, &composer_y);
            composer_y -= 18;
            SDL_WarpMouseInWindow(window.sdl(), 700, composer_y);
        }
        if (loaded && frames_since_ready == 11) window_test::person().click({700, composer_y});
        if (loaded && frames_since_ready == 14) type_text("first line");
        if (loaded && frames_since_ready == 16) key(SDLK_RETURN, true, KMOD_LSHIFT);
        if (loaded && frames_since_ready == 17) key(SDLK_RETURN, false, KMOD_LSHIFT);
        if (loaded && frames_since_ready == 18) type_text("second");
        if (loaded && frames_since_ready == 20) {
            composed = app.chat().message_actions.drafts[kGeneral];
            key(SDLK_RETURN, true);
        }
        if (loaded && frames_since_ready == 21) key(SDLK_RETURN, false);
        if (loaded && frames_since_ready == 24) {
            for (const auto& message : app.store().messages[kGeneral].messages)
                if (message.content == "first line\nsecond") sent = true;  // pending, or echoed by now
            last_content = app.store().messages[kGeneral].messages.back().content;
            left_in_composer = app.chat().message_actions.drafts[kGeneral];
            reply_used = !app.chat().reply_to;
        }
        // Up through the history with the wheel: the view leaves the bottom and stays where it was taken.
        if (loaded && frames_since_ready > 24 && frames_since_ready < 90) {
            SDL_Event wheel{};
            wheel.type = SDL_MOUSEWHEEL;
            wheel.wheel.y = 400;
            SDL_PushEvent(&wheel);
            const auto& history = app.store().messages[kGeneral];
            older_asked = older_asked || history.loading || history.messages.size() > rows + 3;
        }
        if (loaded && frames_since_ready == 90) {
            window_test::write_png(window, "kestrava-chat-scrolled.png");
            left_bottom = !app.chat().scroll_tracking.at_bottom(kGeneral).value_or(true);
            // The history read to its start: a jump to the oldest message shows the channel's beginning.
            auto& history = app.store().messages[kGeneral];
            history.has_more = false;
            kestrava::app::jump_to_message(app, kGeneral, history.messages.front().id);
        }
        if (loaded && frames_since_ready == 96) {
            const auto* jump = app.chat().scroll_tracking.jump_target(kGeneral);
            jumped = jump && jump->arrived;
            window_test::write_png(window, "kestrava-chat-beginning.png");
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    EXPECT_TRUE(loaded) << "the channel's history was asked for and arrived";
    EXPECT_GT(rows, 0u);
    EXPECT_TRUE(more_at_first);
    EXPECT_TRUE(older_asked) << "near the top the next older page is asked for";
    EXPECT_FALSE(older_too_soon) << "the channel opened at the bottom asked for an older page";
    EXPECT_TRUE(drawn);
    EXPECT_EQ(composed, "first line\nsecond") << "Shift+Enter breaks the line";
    EXPECT_TRUE(sent) << "Enter sends the text; the newest message: " << last_content;
    EXPECT_EQ(left_in_composer, "");
    EXPECT_TRUE(bar_shown) << "the bar stays while the divider has not been scrolled past";
    EXPECT_TRUE(bottom_reported) << "the list reports that it is at its end";
    EXPECT_TRUE(left_bottom) << "the wheel took the list away from its end";
    EXPECT_TRUE(reply_used) << "sending takes the reply";
    EXPECT_TRUE(jumped) << "the jump reached the oldest message";
}

}  // namespace
