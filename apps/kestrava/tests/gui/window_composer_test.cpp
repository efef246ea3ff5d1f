// The composer as a person uses it through the real window loop: a
// suggestion picked with Enter leaves no line break behind, a held Enter
// sends once and leaves the composer empty, a scheduled send the service
// refuses gives its text back, and one scheduled for a custom time reaches
// the (fake) service with that time. Pictures land in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <date/date.h>
#include <date/tz.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "drawn_texts.hpp"
#include "hosts/schedule_dialog.hpp"
#include "hosts/slash_popup.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "ui/context.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "drawn_texts.hpp"
#include "real_backend_window.hpp"
#include "window_test_support.hpp"

namespace {

using namespace std::chrono_literals;
using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

using window_test::kGeneral;

using window_test::area_rect;

// A scripted run in #general once its history is there.
template <class Step>
void run_in_general(const char* folder, Step step) {
    window_test::run_in_channel(folder, kGeneral, step);
}

void press_enter() {
    window_test::person().key(SDLK_RETURN);
}

TEST(WindowComposer, ASuggestionPickedWithEnterLeavesNoLineBreakAndAHeldEnterSendsOnce) {
    std::string after_emoji, after_mention, after_send;
    bool sent = false;
    std::size_t messages_before = 0;
    // Each Enter goes out once the suggestions are shown (the emoji tables load on
    // their own thread), each wait bounded.
    enum class Step { emoji, mention, send };
    Step step = Step::emoji;
    int since = 0;  // the frame the step's typing went out
    window_test::Awaits awaits;
    run_in_general("kestrava-composer-keys", [&](Window& window, App& app, int frame) {
        auto& draft = app.chat().message_actions.drafts[kGeneral];
        // The keyboard repeats a held key at once: a held Enter shows whether it breaks the line.
        ImGui::GetIO().KeyRepeatDelay = 0.0f;
        const bool suggesting = window_test::area_rect("composer_completion").has_value();
        if (frame == 4) {
            window_test::person().type(":smil");
            since = frame;
        }
        if (step != Step::send && since > 0 && frame >= since + 4 &&
            !awaits.until(suggesting, step == Step::emoji ? "the emoji suggestions" : "the mention suggestions"))
            return !awaits.failed();
        switch (step) {
        case Step::emoji:
            if (since > 0 && frame >= since + 4 && suggesting) {
                press_enter();
                since = -frame;  // waiting for the pick
            } else if (since < 0 && frame >= -since + 4) {
                after_emoji = draft;
                window_test::person().type(" @bo");
                step = Step::mention;
                since = frame;
            }
            break;
        case Step::mention:
            if (since > 0 && frame >= since + 4 && suggesting) {
                press_enter();
                since = -frame;
            } else if (since < 0 && frame >= -since + 4 && window_test::layers_still(window)) {
                // Once the closed suggestions have faded out.
                after_mention = draft;
                window_test::write_png(window, "kestrava-composer-picked.png");
                messages_before = app.store().messages[kGeneral].messages.size();
                step = Step::send;
                since = frame;
            }
            break;
        case Step::send:
            // Held over several frames, as a slow finger holds it.
            if (frame == since + 2) window_test::key(SDLK_RETURN, true);
            if (frame == since + 6) window_test::key(SDLK_RETURN, false);
            if (frame == since + 10) {
                after_send = draft;
                sent = app.store().messages[kGeneral].messages.size() == messages_before + 1;
                window_test::write_png(window, "kestrava-composer-after-send.png");
                return false;
            }
            break;
        }
        return true;
    });
    EXPECT_EQ(after_emoji.find('\n'), std::string::npos) << after_emoji;
    EXPECT_EQ(after_emoji.find(":smil"), std::string::npos) << "the emoji suggestion replaced the shortcode: " << after_emoji;
    EXPECT_FALSE(after_emoji.empty());
    EXPECT_EQ(after_mention.find('\n'), std::string::npos) << after_mention;
    EXPECT_NE(after_mention, after_emoji + " @bo") << "the mention suggestion was taken: " << after_mention;
    EXPECT_TRUE(sent) << "the held Enter sent exactly one message";
    EXPECT_EQ(after_send, "") << "nothing, not even a line break, stays after the send";
}

// Pixels of the composer's row, left of its buttons, that are strongly
// yellow (the grinning face's fill): none when the emoji is a blank gap.
int yellow_in_composer(const Window& window) {
    const auto image = window.read_pixels();
    int count = 0;
    for (std::size_t y = image.height() - 44; y < image.height() - 4; ++y)
        for (std::size_t x = 420; x < image.width() - 160; ++x) {
            const auto p = image.pixel(x, y);
            count += p[0] > 200 && p[1] > 150 && p[2] < 90;
        }
    return count;
}

// An emoji committed by the input method (one text event, no key of its own)
// shows in the composer's text, drawn from the font while its picture cannot
// load (the demo is offline).
TEST(WindowComposer, AnEmojiInTheTextIsDrawnNotLeftAsAGap) {
    int before = -1, after = -1;
    std::string draft;
    run_in_general("kestrava-composer-emoji", [&](Window& window, App& app, int frame) {
        if (frame == 4) {
            before = yellow_in_composer(window);
            window_test::person().type("hi ");
            window_test::person().commit_text("\xF0\x9F\x98\x80");
            window_test::person().type(" there");
        }
        if (frame == 14) {
            draft = app.chat().message_actions.drafts[kGeneral];
            after = yellow_in_composer(window);
            window_test::write_png(window, "kestrava-composer-emoji.png");
            return false;
        }
        return true;
    });
    EXPECT_EQ(draft, "hi \xF0\x9F\x98\x80 there");
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 20) << "the emoji's picture or glyph is drawn in its slot";
}

TEST(WindowComposer, AScheduledSendTheServiceRefusesGivesItsTextBack) {
    std::optional<ImVec4> plus_menu, schedule_menu;
    std::string after_refusal;
    bool refusal_shown = false;
    int plus_x = 0, plus_y = 0;
    window_test::StillPictures still({14});  // the menus faded in
    window_test::Awaits awaits;
    run_in_general("kestrava-composer-schedule", [&](Window& window, App& app, int shown) {
        const auto at = still.frame(window, shown);
        if (!at) return true;
        const int frame = *at;
        if (frame == 3) {
            // The "+" is the composer's first button.
            if (const auto plus = window_test::plus_button_point(window)) {
                plus_x = static_cast<int>(plus->x);
                plus_y = static_cast<int>(plus->y);
            }
            SDL_WarpMouseInWindow(window.sdl(), plus_x, plus_y);
        }
        if (frame == 6) window_test::person().click({plus_x, plus_y});
        if (frame == 10) {
            plus_menu = area_rect("composer_plus_menu");
            // "Schedule Message" is the menu's last row: hovering it opens the presets.
            if (plus_menu)
                SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(plus_menu->x + 60),
                                      static_cast<int>(plus_menu->w - 8 - 18));
        }
        if (frame == 14) {
            schedule_menu = area_rect("composer_schedule_menu");
            window_test::write_png(window, "kestrava-composer-schedule-menu.png");
            if (schedule_menu)
                SDL_WarpMouseInWindow(window.sdl(), static_cast<int>(schedule_menu->x + 60),
                                      static_cast<int>(schedule_menu->y + 8 + 18));
        }
        if (frame == 17 && schedule_menu)
            window_test::person().click({static_cast<int>(schedule_menu->x + 60), static_cast<int>(schedule_menu->y + 8 + 18)});
        if (frame == 20) SDL_WarpMouseInWindow(window.sdl(), plus_x + 200, plus_y);
        if (frame == 22) window_test::person().type("see you tomorrow");
        if (frame == 30) press_enter();
        if (frame >= 34) {
            after_refusal = app.chat().message_actions.drafts[kGeneral];
            for (const auto& toast : app.toasts())
                refusal_shown = refusal_shown || toast.text.starts_with("Couldn't schedule the message");
            // The demo refuses on its own thread.
            if (!awaits.until(refusal_shown && !after_refusal.empty(), "the refusal and the text back in the composer"))
                return !awaits.failed();
            window_test::write_png(window, "kestrava-composer-schedule-refused.png");
            return false;
        }
        return true;
    });
    ASSERT_GT(plus_x, 0) << "no \"+\" found at the composer's left";
    ASSERT_TRUE(plus_menu) << "the \"+\" menu did not open";
    ASSERT_TRUE(schedule_menu) << "the schedule submenu did not open";
    EXPECT_TRUE(refusal_shown) << "the refusal says why";
    EXPECT_EQ(after_refusal, "see you tomorrow") << "the refused text is back in the composer";
}

// The "+" menu's Schedule Message, "Custom...": the dialog's moment (by the
// window's fixed clock, in the local zone) goes with the text to the
// service's scheduled-messages route, which sends the message then.
TEST(WindowComposer, AMessageScheduledForACustomTimeGoesToTheServiceForThatTime) {
    window_test::RealBackendScene scene("kestrava-composer-custom-schedule");
    scene.http().on("POST", "/api/v9/users/@me/scheduled-messages", [](const test_support::HttpRequestSeen&) {
        return test_support::HttpReply::json(200, R"({"id": "900", "channel_id": "200", "content": "see you then"})");
    });
    std::optional<ImVec4> schedule_menu;
    std::optional<kestrava::hosts::ScheduleDialog> dialog;
    bool closed = false, requested = false;
    int answered_at = 0;
    SDL_Point plus{0, 0}, pointer{0, 0};
    const auto point_at = [&](Window& window, SDL_Point at) {
        pointer = at;
        SDL_WarpMouseInWindow(window.sdl(), at.x, at.y);
    };
    window_test::StillPictures still({22});  // the dialog faded in
    window_test::Awaits awaits;
    scene.run([&](Window& window, App& app, int shown) {
        const auto at = still.frame(window, shown);
        if (!at) return true;
        const int frame = *at;
        if (frame == 3) {
            if (const auto found = window_test::plus_button_point(window))
                plus = {static_cast<int>(found->x), static_cast<int>(found->y)};
            point_at(window, plus);
        }
        if (frame == 6) window_test::person().click({plus.x, plus.y});
        // "Schedule Message" is the menu's last row: hovering it opens the presets, "Custom..." last among them.
        if (const auto menu = area_rect("composer_plus_menu"); frame == 10 && menu)
            point_at(window, {static_cast<int>(menu->x + 60), static_cast<int>(menu->w - 8 - 18)});
        if (frame == 14 && (schedule_menu = area_rect("composer_schedule_menu")))
            point_at(window, {static_cast<int>(schedule_menu->x + 60), static_cast<int>(schedule_menu->w - 8 - 19)});
        if (frame == 17) window_test::person().click({pointer.x, pointer.y});
        // Schedule is the right one of the dialog's two buttons, 24 in from its corner.
        if (const auto frame_rect = area_rect("schedule_dialog"); frame == 22 && frame_rect) {
            dialog = app.conversation_dialogs().schedule;
            window_test::write_png(window, "kestrava-composer-custom-schedule-dialog.png");
            point_at(window, {static_cast<int>(frame_rect->z - 24 - 24), static_cast<int>(frame_rect->w - 24 - 14)});
        }
        if (frame == 25) window_test::person().click({pointer.x, pointer.y});
        if (frame == 29) {
            closed = !app.conversation_dialogs().schedule;
            point_at(window, {plus.x + 200, plus.y});
        }
        if (frame == 31) window_test::person().type("see you then");
        if (frame == 40) press_enter();
        requested = frame > 40 && !scene.requests_to("POST", "/api/v9/users/@me/scheduled-messages").empty();
        // The picture once the answer's toast has faded in (by then the composer is back down where the bar left).
        for (const auto& toast : app.toasts())
            if (requested && !answered_at && toast.text.starts_with("Message scheduled")) answered_at = frame;
        const bool settled = answered_at && frame > answered_at && window_test::layers_still(window);
        // The answer comes from the fake's own thread.
        if (frame > 40 && !awaits.until(settled, "the fake's answer to the scheduled send, shown"))
            return !awaits.failed();
        if (settled) window_test::write_png(window, "kestrava-composer-custom-schedule.png");
        return !settled;
    });
    ASSERT_GT(plus.x, 0) << "no \"+\" found at the composer's left";
    ASSERT_TRUE(schedule_menu) << "the schedule submenu did not open";
    ASSERT_TRUE(dialog) << "\"Custom...\" opened the Schedule Message dialog";
    EXPECT_TRUE(closed) << "Schedule took the moment and closed the dialog";
    ASSERT_TRUE(requested) << "the scheduled send reached the service";
    const auto sent = scene.requests_to("POST", "/api/v9/users/@me/scheduled-messages").front();
    const auto body = boost::json::parse(sent.body);
    const date::local_seconds chosen = date::local_days(dialog->day) + std::chrono::minutes(dialog->minutes);
    const date::time_zone* zone = kestrava::i18n::system_clock().zone;
    const std::chrono::sys_seconds when = zone ? zone->to_sys(chosen) : std::chrono::sys_seconds(chosen.time_since_epoch());
    EXPECT_EQ(std::string(body.at("scheduled_timestamp").as_string()),
              date::format("%FT%TZ", date::floor<std::chrono::milliseconds>(when)));
    EXPECT_EQ(body.at("content"), "see you then");
    EXPECT_EQ(body.at("channel_id"), "200");
    EXPECT_TRUE(scene.requests_to("POST", "/api/v9/channels/200/messages").empty()) << "not sent at once";
}

// A "/" typed in a server channel asks the service for the user's own command
// index first, then the server's.
TEST(WindowComposer, ASlashAsksForTheUsersCommandsThenTheServers) {
    window_test::RealBackendScene scene("kestrava-composer-command-indexes");
    const std::string mine = "/api/v9/users/@me/application-command-index";
    const std::string server = "/api/v9/guilds/100/application-command-index";
    std::vector<std::string> asked;
    window_test::Awaits awaits;
    scene.run([&](Window&, App&, int frame) {
        if (frame == 3) window_test::person().type("/");
        asked.clear();
        for (const auto& request : scene.http().requests())
            if (request.path == mine || request.path == server) asked.push_back(request.path);
        // The requests reach the fake from the network thread.
        return !awaits.until(asked.size() >= 2, "both command indexes asked for at the fake") && !awaits.failed();
    });
    EXPECT_EQ(asked, (std::vector<std::string>{mine, server}));
}

// A "/" lists every built-in, first, and the applications' commands: the pop-up
// holds a row each (its height follows its rows). "/tableflip" then leaves
// that one row, and Enter twice picks it and runs it: the table goes to the service.
TEST(WindowComposer, ASlashOffersEveryBuiltInBesideTheApplicationsCommands) {
    window_test::DrawnTexts texts;
    std::vector<std::string> rows_top_down;
    window_test::RealBackendScene scene("kestrava-composer-built-ins");
    const auto answer = [](const char* body) {
        return [body](const test_support::HttpRequestSeen&) { return test_support::HttpReply::json(200, body); };
    };
    scene.http().on("GET", "/api/v9/users/@me/application-command-index",
                    answer(R"({"applications": [{"id": "7", "name": "Helper"}], "application_commands": [
                               {"id": "70", "application_id": "7", "name": "ping", "description": "Answers pong."}]})"));
    scene.http().on("GET", "/api/v9/guilds/100/application-command-index",
                    answer(R"({"applications": [], "application_commands": []})"));
    scene.http().on("GET", "/api/v9/users/@me/connections", answer("[]"));
    scene.http().on("POST", "/api/v9/channels/200/messages",
                    answer(R"({"id": "300", "channel_id": "200", "content": "", "timestamp": "2026-12-18T13:00:00Z",
                               "author": {"id": "4242", "username": "ana"}})"));
    const auto answered = [](App& app) {
        return app.result("apps:me") && app.result("apps:g:100") && app.result("us:connections");
    };
    enum class Step { slash, one_row, form, sent } step = Step::slash;
    std::optional<float> all_rows, one_row;
    int since = 0;
    const std::string posts = "/api/v9/channels/200/messages";
    window_test::Awaits awaits;
    scene.run([&](Window& window, App& app, int frame) {
        const auto popup = area_rect("composer_slash");
        switch (step) {
        case Step::slash:
            if (frame == 3) window_test::person().type("/");
            if (frame <= 3) break;
            // The indexes come from the fake through the network thread.
            if (!awaits.until(popup && answered(app) && window_test::layers_still(window),
                              "the pop-up with the fake's command indexes"))
                return !awaits.failed();
            all_rows = popup->w - popup->y;
            for (const char* name : {"/spoiler", "/ping", "/shrug", "/me", "/unflip", "/tableflip"})
                if (texts.shows(name, popup)) rows_top_down.emplace_back(name);
            std::ranges::sort(rows_top_down, {}, [&](const std::string& name) { return texts.find(name, popup)->y; });
            window_test::write_png(window, "kestrava-composer-built-ins.png");
            window_test::person().type("tableflip");
            step = Step::one_row;
            since = frame;
            break;
        case Step::one_row:
            if (!awaits.until(frame >= since + 2 && popup &&
                                  app.chat().message_actions.drafts[kestrava::Id(200)] == "/tableflip",
                              "\"/tableflip\" typed"))
                return !awaits.failed();
            one_row = popup->w - popup->y;
            press_enter();
            step = Step::form;
            since = frame;
            break;
        case Step::form:
            if (frame == since + 4) {
                press_enter();
                step = Step::sent;
            }
            break;
        case Step::sent:
            if (awaits.until(!scene.requests_to("POST", posts).empty(), "the built-in's message at the fake")) return false;
            return !awaits.failed();
        }
        return true;
    });
    // Six rows fill the pop-up's 420 points; two (ping and one built-in) would take 220. Its
    // area ends with the list, 8 above the pop-up's bottom edge.
    using kestrava::hosts::slash_popup_height;
    constexpr float kListInset = 8;
    EXPECT_EQ(all_rows, std::optional(slash_popup_height(6) - kListInset));
    EXPECT_EQ(rows_top_down, (std::vector<std::string>{"/shrug", "/tableflip", "/unflip", "/me", "/spoiler", "/ping"}))
        << "the built-ins come first";
    EXPECT_EQ(one_row, std::optional(slash_popup_height(1) - kListInset)) << "\"/tableflip\" is listed";
    const auto sent = scene.requests_to("POST", posts);
    ASSERT_EQ(sent.size(), 1u) << "the picked built-in ran";
    EXPECT_EQ(boost::json::parse(sent[0].body).at("content"), "(╯°□°)╯︵ ┻━┻");
}

// Someone typing while the list runs on under the composer (scrolled up from
// its end): the typing line's strip shows no letters of the messages behind it.
TEST(WindowComposer, TheTypingLineLiesOverNoMessagesLetters) {
    window_test::DrawnTexts drawn;
    std::optional<ImVec4> typing;
    bool letters_under = true;
    window_test::StillPictures still({16});
    window_test::run_in_channel("kestrava-typing-line", kGeneral, [&](Window& window, App& app, int shown) {
        const auto at = still.frame(window, shown);
        if (!at) return true;
        const int frame = *at;
        if (frame == 1)
            app.store().typing[kGeneral] = {{.name = "Marlow", .started = app.store().clocks.monotonic(), .user_id = Id(1001)}};
        if (frame == 4) {  // a turn of the wheel over the list
            SDL_Event wheel{};
            wheel.type = SDL_MOUSEWHEEL;
            wheel.wheel.y = 2;
            SDL_PushEvent(&wheel);
        }
        if (frame == 15) drawn.clear();
        if (frame == 16) {
            window_test::write_png(window, "kestrava-typing-line.png");
            const std::string line = "Marlow" + std::string(kestrava::i18n::tr(" is typing…"));
            const auto texts = window_test::DrawnTexts::take();
            if (const auto* found = window_test::DrawnTexts::find(texts, line)) typing = found->rect;
            if (!typing) return false;
            // The strip is 24 high, centred on its text; right of the text it holds only the view's background.
            const float ppp = window.pixels_per_point(), middle = (typing->y + typing->w) / 2;
            letters_under = window_test::letters_in_columns(
                window.read_pixels(), static_cast<int>((typing->z + 8) * ppp), static_cast<int>((typing->z + 500) * ppp),
                static_cast<int>((middle - 11) * ppp), static_cast<int>((middle + 11) * ppp));
            return false;
        }
        return true;
    });
    ASSERT_TRUE(typing) << "the typing line is drawn";
    EXPECT_FALSE(letters_under) << "the typing line lies over a message's letters";
}

}  // namespace
