// The text plugins as a person meets them: a message typed with a tracking
// link and a misspelling the user's replacement rule mends reaches the (fake)
// service cleaned and mended; one with clock times and an indented code block
// reaches it with timestamps and the block unindented; a link added by an
// edit loses its tracker too; each shows so in the chat. Pictures land in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <fstream>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "window/window.hpp"
#include "real_backend_window.hpp"
#include "support/zone_env.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;

constexpr const char* kFolder = "kestrava-text-plugins";
constexpr const char* kMessages = "/api/v9/channels/200/messages";

// The user's message 901 in #general as the service sends it.
boost::json::object own_message(const boost::json::value& content) {
    return {{"id", "901"},
            {"channel_id", "200"},
            {"guild_id", "100"},
            {"type", 0},
            {"content", content},
            {"timestamp", "2026-12-18T13:00:00.000000+00:00"},
            {"author", {{"id", "4242"}, {"username", "ana"}}}};
}

// The service answers a send with the message as it received it, and the
// gateway then announces it (which ends the message's pending state).
class EchoingService {
public:
    explicit EchoingService(window_test::RealBackendScene& scene) : scene_(scene) {
        scene.http().on("POST", kMessages, [this](const test_support::HttpRequestSeen& request) {
            const auto body = boost::json::parse(request.body);
            auto message = own_message(body.at("content"));
            message["nonce"] = body.at("nonce");
            std::lock_guard lock(mutex_);
            received_ = message;
            return test_support::HttpReply::json(200, boost::json::serialize(message));
        });
    }

    // Once the message came: announces it and answers true (once).
    bool announce_once_received() {
        std::lock_guard lock(mutex_);
        if (!received_ || announced_) return false;
        scene_.gateway_connection()->send_dispatch("MESSAGE_CREATE", *received_, 2);
        announced_ = true;
        return true;
    }

    // The content of the one message the service received.
    std::string sent_content() {
        const auto sent = scene_.requests_to("POST", kMessages);
        EXPECT_EQ(sent.size(), 1u);
        if (sent.empty()) return {};
        return std::string(boost::json::parse(sent.front().body).at("content").as_string());
    }

private:
    window_test::RealBackendScene& scene_;
    std::mutex mutex_;
    std::optional<boost::json::object> received_;
    bool announced_ = false;
};

void write_plugins(const char* folder, std::string_view json) {
    std::ofstream(window_test::data_home() / folder / "solvane.json") << json;
}

// Types the lines, each after the first on a new line (Shift held, Enter
// pressed and released, Shift let go: the window takes one typed event a
// frame, so each step waits for the composer to show the one before), sends
// them with Enter, and runs the scene until the message was sent, announced
// and drawn; then writes the picture.
void send_and_picture(window_test::RealBackendScene& scene, EchoingService& service,
                      std::initializer_list<std::string_view> lines, const std::string& picture) {
    const std::vector<std::string_view> typed(lines);
    enum class Step { type, wait_line, shift_down, enter_down, enter_up, shift_up, wait_break, send, sent };
    Step step = Step::type;
    std::size_t line = 0;
    int announced_at = 0;
    window_test::Awaits awaits;
    scene.run([&](Window& window, App& app, int frame) {
        const auto channel = kestrava::Id(window_test::RealBackendScene::kGeneral);
        const std::string& draft = app.chat().message_actions.drafts[channel];
        switch (step) {
        case Step::type:
            if (frame < 3) break;
            window_test::person().type(typed[line]);
            step = Step::wait_line;
            break;
        case Step::wait_line:
            if (!draft.ends_with(typed[line])) break;
            step = ++line == typed.size() ? Step::send : Step::shift_down;
            break;
        case Step::shift_down: window_test::key(SDLK_LSHIFT, true, KMOD_LSHIFT); step = Step::enter_down; break;
        case Step::enter_down: window_test::key(SDLK_RETURN, true, KMOD_LSHIFT); step = Step::enter_up; break;
        case Step::enter_up: window_test::key(SDLK_RETURN, false, KMOD_LSHIFT); step = Step::shift_up; break;
        case Step::shift_up: window_test::key(SDLK_LSHIFT, false); step = Step::wait_break; break;
        case Step::wait_break:
            if (draft.ends_with('\n')) step = Step::type;
            break;
        case Step::send:
            window_test::person().key(SDLK_RETURN);
            step = Step::sent;
            break;
        case Step::sent: break;
        }
        if (!announced_at && service.announce_once_received()) announced_at = frame;
        const bool settled = announced_at && frame > announced_at + 10 && window_test::layers_still(window);
        // The typing goes through the window's frames; the request reaches the fake from the network thread.
        const std::string waiting = step == Step::sent     ? std::string("the message at the fake, its echo drawn")
                                    : step == Step::wait_break ? std::string("the line break in the composer")
                                                               : "line " + std::to_string(line + 1) + " typed";
        if (!awaits.until(settled, waiting)) return !awaits.failed();
        window_test::write_png(window, picture);
        return false;
    });
    EXPECT_GT(announced_at, 0) << "the message reached the service";
}

TEST(WindowTextPlugins, ATypedMessageReachesTheServiceWithoutItsTrackerAndWithItsRuleApplied) {
    window_test::RealBackendScene scene(kFolder);
    // ClearURLs is on by default; TextReplace is switched on with one rule.
    write_plugins(kFolder, R"({"plugins": {"TextReplace": {"enabled": true, "settings": {"rules": "teh => the"}}}})");
    EchoingService service(scene);
    send_and_picture(scene, service, {"teh notes: https://example.com/doc?utm_source=chat&id=3."},
                     "kestrava-text-plugins-sent.png");
    EXPECT_EQ(service.sent_content(), "the notes: https://example.com/doc?id=3.");
}

TEST(WindowTextPlugins, TimesBecomeTimestampsAndACodeBlockLosesItsIndent) {
    constexpr const char* kTimes = "kestrava-text-plugins-times";
    // The window's fixed clock starts at 2026-12-18 13:00 UTC, 10:00 in São Paulo.
    const test_support::ZoneEnv zone("America/Sao_Paulo");
    window_test::RealBackendScene scene(kTimes);
    write_plugins(kTimes, R"({"plugins": {"SendTimestamps": {"enabled": true}, "Unindent": {"enabled": true}}})");
    EchoingService service(scene);
    send_and_picture(scene, service, {"at `23:59` or `8:15 AM`", "```py", "    x = 1", "        y = 2", "```"},
                     "kestrava-text-plugins-times.png");
    // 23:59 is still to come today; 8:15 AM has passed, so it is tomorrow's.
    EXPECT_EQ(service.sent_content(), "at <t:1797649140:t> or <t:1797678900:t>\n```py\nx = 1\n    y = 2\n```");
}

TEST(WindowTextPlugins, AnEditedMessagesNewLinkLosesItsTracker) {
    constexpr const char* kEdits = "kestrava-text-plugins-edit";
    const std::string edit_path = std::string(kMessages) + "/901";
    window_test::RealBackendScene scene(kEdits);  // ClearURLs on, cleaning edits, by default
    EchoingService service(scene);
    // The edited message as the service answers the edit and announces it.
    const auto edited = [](const test_support::HttpRequestSeen& request) {
        auto message = own_message(boost::json::parse(request.body).at("content"));
        message["edited_timestamp"] = "2026-12-18T13:01:00.000000+00:00";
        return message;
    };
    scene.http().on("PATCH", edit_path, [&](const test_support::HttpRequestSeen& request) {
        return test_support::HttpReply::json(200, boost::json::serialize(edited(request)));
    });
    const std::string_view added = " https://example.com/?fbclid=abc";
    enum class Step { type, wait_line, send, wait_sent, up, wait_edit, type_edit, wait_typed, save, wait_saved, done };
    Step step = Step::type;
    int saved_at = 0;
    window_test::Awaits awaits;
    // What each step waits for, named for a failure.
    const auto waiting = [&] {
        switch (step) {
        case Step::wait_sent: return "the sent message answered by the fake";
        case Step::wait_edit: return "the newest message in edit";
        case Step::wait_typed: return "the typing in the edit";
        case Step::wait_saved: return "the edit at the fake";
        case Step::done: return "the edited message drawn";
        default: return "the typing in the composer";
        }
    };
    scene.run([&](Window& window, App& app, int frame) {
        const auto channel = kestrava::Id(window_test::RealBackendScene::kGeneral);
        const auto& edit = app.chat().message_actions.edit;
        const auto& messages = app.store().messages[channel].messages;
        switch (step) {
        case Step::type:
            if (frame >= 3) {
                window_test::person().type("my link");
                step = Step::wait_line;
            }
            break;
        case Step::wait_line:
            if (app.chat().message_actions.drafts[channel] == "my link") step = Step::send;
            break;
        case Step::send:
            window_test::person().key(SDLK_RETURN);
            step = Step::wait_sent;
            break;
        case Step::wait_sent:
            service.announce_once_received();
            // Up edits the newest own message once the service has it.
            if (!messages.empty() && !messages.back().pending) step = Step::up;
            break;
        case Step::up:
            window_test::person().key(SDLK_UP);
            step = Step::wait_edit;
            break;
        case Step::wait_edit:
            if (edit && edit->content == "my link") step = Step::type_edit;
            break;
        case Step::type_edit:
            window_test::person().type(added);
            step = Step::wait_typed;
            break;
        case Step::wait_typed:
            if (edit && edit->content.ends_with(added)) step = Step::save;
            break;
        case Step::save:
            window_test::person().key(SDLK_RETURN);
            step = Step::wait_saved;
            break;
        case Step::wait_saved:
            if (const auto saved = scene.requests_to("PATCH", edit_path); !saved.empty()) {
                scene.gateway_connection()->send_dispatch("MESSAGE_UPDATE", edited(saved.front()), 3);
                saved_at = frame;
                step = Step::done;
            }
            break;
        case Step::done: break;
        }
        const bool settled = saved_at && frame > saved_at + 10 && window_test::layers_still(window);
        if (!awaits.until(settled, waiting())) return !awaits.failed();
        window_test::write_png(window, "kestrava-text-plugins-edited.png");
        return false;
    });
    ASSERT_GT(saved_at, 0) << "the edit reached the service";
    const auto edits = scene.requests_to("PATCH", edit_path);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(boost::json::parse(edits.front().body).at("content"), "my link https://example.com/");
    EXPECT_EQ(service.sent_content(), "my link");
}

}  // namespace
