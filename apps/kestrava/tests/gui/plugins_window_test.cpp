// The demo world with interface plugins switched on in solvane.json, under a
// virtual X server: each scene saved as a picture in the working directory.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <vector>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/plugin_hooks.hpp"
#include "app/settings_host.hpp"
#include "content/message_actions.hpp"
#include "settings/account_settings.hpp"
#include "chat/message_names.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;

// ShowMeYourName puts nicknames first with the username in parentheses, and
// MessageLogger keeps a deleted message under a red overlay.
TEST(PluginsWindow, NamesWithUsernamesAndADeletedMessageKept) {
    const char* folder = "kestrava-plugins-names-deleted";
    const auto data_dir = window_test::data_home() / folder;
    std::filesystem::create_directories(data_dir);
    std::ofstream(data_dir / "solvane.json") << R"({"plugins": {
        "ShowMeYourName": {"enabled": true, "settings": {"mode": "nick-user"}},
        "MessageLogger": {"enabled": true, "settings": {"deleteStyle": "overlay"}}}})";
    std::optional<discord::model::Id> deleted;
    bool kept = false;
    window_test::run_in_channel(folder, window_test::kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 2) {
            const auto& list = app.store().messages.at(window_test::kGeneral).messages;
            EXPECT_FALSE(list.empty());
            if (list.empty()) return false;
            deleted = list.back().id;
            const auto data = boost::json::parse(R"({"id": ")" + deleted->to_string() + R"(", "channel_id": ")" +
                                                 window_test::kGeneral.to_string() + R"("})");
            if (!kestrava::app::plugins_take_message_dispatch(app, "MESSAGE_DELETE", data))
                app.store().remove_message(window_test::kGeneral, *deleted);
        }
        if (frame < 30) return true;
        const auto* message = app.store().message(window_test::kGeneral, *deleted);
        kept = message && message->deleted && message->deleted_overlay;
        EXPECT_EQ(kestrava::chat::names_mode(), std::optional<std::string>("nick-user"));
        window_test::write_png(window, std::string(folder) + ".png");
        return false;
    });
    EXPECT_TRUE(kept) << "the deleted message stays, marked for the overlay";
}

// The demo's #general with `plugins` as solvane.json: `set_up` gets its
// messages on the first frame, and the picture is taken once the
// layers stand still, when `check` looks at the app. False when no picture
// was taken.
bool picture_with_plugins(const char* folder, const char* plugins,
                          const std::function<void(App&, const std::vector<discord::model::Message>&)>& set_up,
                          const std::function<void(App&)>& check = [](App&) {}) {
    const auto data_dir = window_test::data_home() / folder;
    std::filesystem::create_directories(data_dir);
    std::ofstream(data_dir / "solvane.json") << plugins;
    bool saved = false;
    window_test::run_in_channel(folder, window_test::kGeneral, [&](Window& window, App& app, int frame) {
        if (frame == 1) {
            const auto& list = app.store().messages.at(window_test::kGeneral).messages;
            EXPECT_FALSE(list.empty());
            if (list.empty()) return false;
            set_up(app, list);
            return true;
        }
        // A few frames for what set_up changed to be drawn.
        if (frame < 4 || !window_test::layers_still(window)) return true;
        window_test::write_png(window, std::string(folder) + ".png");
        check(app);
        saved = true;
        return false;
    });
    return saved;
}

// Translate's row sits under the plugins' heading at the foot of a message's menu.
TEST(PluginsWindow, MessageMenuListsPluginRowsUnderTheirHeading) {
    EXPECT_TRUE(picture_with_plugins(
        "kestrava-plugins-message-menu", R"({"plugins": {"Translate": {"enabled": true}}})",
        [](App& app, const std::vector<discord::model::Message>& messages) {
            // Translate offers itself for a message with text.
            const auto with_text = std::ranges::find_if(messages.rbegin(), messages.rend(),
                                                        [](const auto& message) { return !message.content.empty(); });
            ASSERT_NE(with_text, messages.rend());
            app.chat().message_actions.message_menu =
                kestrava::content::MessageMenu{window_test::kGeneral, with_text->id, {620, 160}, 0};
        },
        [](App& app) { EXPECT_TRUE(app.chat().message_actions.message_menu.has_value()) << "the menu stays open"; }));
}

// PlatformIndicators puts the author's devices after the name, each tinted by
// its status.
TEST(PluginsWindow, MessageHeadersShowTheAuthorsDevices) {
    EXPECT_TRUE(picture_with_plugins(
        "kestrava-plugins-platform-icons", R"({"plugins": {"PlatformIndicators": {"enabled": true}}})",
        [](App& app, const std::vector<discord::model::Message>& messages) {
            const auto& newest = messages.back();
            const auto presence = kestrava::Presence::from_value(boost::json::parse(
                R"({"user": {"id": ")" + newest.author.id.to_string() +
                R"("}, "status": "dnd", "client_status": {"desktop": "dnd", "mobile": "online"}})"));
            ASSERT_TRUE(presence);
            app.store().presences.insert_or_assign(presence->first, presence->second);
            app.store().note_change(kestrava::Domains::all());
        }));
}

// GameActivityToggle's button left of the microphone in the account panel:
// a click stops sharing the game activity (the account's setting), a second
// shares it again; the tooltip says which.
TEST(PluginsWindow, TheActivityToggleFlipsTheAccountsGameSharing) {
    const auto data_dir = window_test::data_home() / "kestrava-plugins-activity-toggle";
    std::filesystem::create_directories(data_dir);
    std::ofstream(data_dir / "solvane.json") << R"({"plugins": {"GameActivityToggle": {"enabled": true}}})";
    const auto sharing = [](App& app) {
        return kestrava::settings::user_setting_bool(*kestrava::app::settings_host(app), "show_current_game", true);
    };
    std::optional<bool> before, after_one, after_two;
    int x = 0, y = 0, at = 0;
    window_test::Awaits awaits;
    window_test::run_in_channel("kestrava-plugins-activity-toggle", window_test::kGeneral, [&](Window& window, App& app,
                                                                                              int frame) {
        if (frame == 3) {
            const auto user = window_test::area_rect("##user_area");
            if (!user) return false;
            // Right to left: inset 6, settings, arrow 14, deafen, arrow 14, mute, then the toggle.
            x = static_cast<int>(user->z - 6 - 3 * 32 - 2 * 14 - 16);
            y = static_cast<int>(user->w - 29);
            SDL_WarpMouseInWindow(window.sdl(), x, y);
        }
        // The button asks for the account's settings; the clicks wait for the demo's answer.
        if (frame >= 8 && !at) {
            if (!awaits.until(app.result("us:settings") != nullptr, "the account's settings from the demo"))
                return !awaits.failed();
            at = frame;
            before = sharing(app);
            window_test::person().click({x, y});
        }
        if (at && frame == at + 4) {
            after_one = sharing(app);
            window_test::write_png(window, "kestrava-plugins-activity-toggle.png");
            window_test::person().click({x, y});
        }
        if (at && frame == at + 8) {
            after_two = sharing(app);
            return false;
        }
        return true;
    });
    ASSERT_TRUE(before && after_one && after_two);
    EXPECT_TRUE(*before) << "the demo account shares its game";
    EXPECT_FALSE(*after_one);
    EXPECT_TRUE(*after_two);
}

}  // namespace
