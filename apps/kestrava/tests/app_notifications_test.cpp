// The App's desktop notifications: messages from the gateway shown as the
// preferences and the window let them, and a click on one opening its
// conversation, against a fake notification server on a private session bus.

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "app_harness.hpp"
#include "settings/host.hpp"
#include "settings/settings_state.hpp"
#include "support/fake_desktop/notification_server.hpp"

namespace kestrava {
namespace {

using fake_desktop::NotificationServer;

// A window that draws nothing and reports no input. Only focus can be changed, since that is the
// window state these tests vary.
class WindowHost final : public FrameHost {
public:
    void request_repaint(std::chrono::milliseconds) override {}
    void lay_out(App&, const StoreView&) override {}
    bool had_input() const override { return false; }
    bool minimized() const override { return false; }
    bool focused() const override { return has_focus; }
    bool has_focus = false;
};

class AppNotifications : public testing::AppHarness {
protected:
    fake_desktop::PrivateSessionBus bus;  // before any thread of the test starts

    // Sends one gateway dispatch and runs one frame at once, so the preferences and focus set just
    // before the call are those in force when the message is handled.
    void dispatch(const char* name, const std::string& data) {
        sink_->send({backend::Event::Gateway{{backend::GatewayEvent::Dispatch{name, boost::json::parse(data)}}}});
        app_->update(window);
    }
    // Builds a message from user 2. The text is pasted into the JSON unescaped, so it must hold no
    // quotes or backslashes, or parsing throws.
    void direct_message(std::uint64_t id, std::uint64_t channel, const char* text) {
        dispatch("MESSAGE_CREATE", "{\"id\": \"" + std::to_string(id) + "\", \"channel_id\": \"" + std::to_string(channel) +
                                       R"(", "author": {"id": "2", "username": "ada", "global_name": "Ada"}, "content": ")" +
                                       text + "\"}");
    }
    std::vector<std::string> bodies(const NotificationServer& server) {
        std::vector<std::string> out;
        // Keeps the first line of each body. Without a line break find gives npos, and substr then
        // returns the whole body.
        for (const auto& shown : server.notified()) out.push_back(shown.body.substr(0, shown.body.find('\n')));
        return out;
    }

    WindowHost window;
};

TEST_F(AppNotifications, ThePreferencesAndTheWindowDecideAndAClickOpensTheConversation) {
    NotificationServer server;
    AppOptions options;
    // Set before the start, as an option of the App, apart from the preference of the same name
    // that is switched during the test.
    options.desktop_notifications = true;
    start(std::move(options));
    // Channel 500 is a direct conversation and 501 a group. Both must be known before their
    // messages arrive.
    dispatch("READY", R"({"user": {"id": "1", "username": "me"}, "guilds": [], "private_channels": [
        {"id": "500", "type": 1, "recipients": [{"id": "2", "username": "ada", "global_name": "Ada"}]},
        {"id": "501", "type": 3, "name": "Crew", "recipients": [{"id": "2", "username": "ada"}, {"id": "4", "username": "bob"}]}]})");

    direct_message(1001, 500, "first");
    app_->prefs().desktop_notifications = false;
    direct_message(1002, 500, "switched off");
    app_->prefs().desktop_notifications = true;
    app_->prefs().streamer_mode = true;
    direct_message(1003, 500, "streaming");
    app_->prefs().streamer_mode = false;
    // Three messages were sent, but one notification is awaited: 1002 came with the preference off
    // and 1003 in Streamer Mode.
    ASSERT_TRUE(server.wait_for_notifications(1));

    // A click raises the window and opens the conversation, the settings window closed.
    settings::open_settings(app_->settings_window(), settings::UserSettingsPage::account);
    // Declared before the guard, so they are destroyed after it and the callback never refers to
    // locals that are already gone.
    std::mutex mutex;
    std::condition_variable arrived;
    bool clicked = false;
    // Registered before the click, so the arrival cannot be missed. The flag is set under the
    // mutex because the callback may run on another thread.
    auto guard = app_->shell_actions().on_arrival([&] {
        {
            std::lock_guard lock(mutex);
            clicked = true;
        }
        arrived.notify_all();
    });
    server.click(server.notified()[0].id);
    {
        std::unique_lock lock(mutex);
        // The predicate covers a click that arrived before the wait began, and the time limit
        // turns a lost click into a failure instead of a hang.
        ASSERT_TRUE(arrived.wait_for(lock, NotificationServer::kWait, [&] { return clicked; }));
    }
    // The click has only been queued so far; this frame carries it out and changes the place.
    app_->update(window);
    EXPECT_EQ(app_->place().channel, Id(500)) << "the clicked notification's conversation";
    EXPECT_FALSE(app_->place().guild);
    EXPECT_FALSE(app_->settings_window().settings_open);

    // The focused window showing the conversation: only the other one notifies.
    window.has_focus = true;
    // Channel 500 is open and the window focused, so 1004 stays silent, while 1005 in the group
    // still notifies.
    direct_message(1004, 500, "looking at it");
    direct_message(1005, 501, "the group");
    ASSERT_TRUE(server.wait_for_notifications(2));
    // Comparing the whole list also proves that none of the held back messages turned up late,
    // after the first wait.
    EXPECT_EQ(bodies(server), (std::vector<std::string>{"first", "the group"}))
        << "the switch, Streamer Mode and the focused conversation kept the others back";
}

}  // namespace
}  // namespace kestrava
