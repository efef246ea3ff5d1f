// The demo world with interface plugins switched on in solvane.json, under a
// virtual X server: each scene saved as a picture in the working directory.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/plugin_hooks.hpp"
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

}  // namespace
