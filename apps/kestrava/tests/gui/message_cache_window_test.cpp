// The messages a channel showed last time, cached on disk: a channel read in
// one run of the program shows them again in the next, while its history is
// still on its way from the service. Both runs go through the real backend
// against the fake service; the picture lands in the build folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.hpp"
#include "drawn_texts.hpp"
#include "persistence/disk_cache.hpp"
#include "real_backend_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace message_cache_window {

using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;
using Scene = window_test::RealBackendScene;

constexpr const char* kRemembered = "The tide comes back at noon";

// GET /channels/{id}/messages: one message of another member, as the service documents it.
std::string one_message_page() {
    return R"([{"id": "1583453778739200000", "channel_id": "200", "type": 0, "content": ")" + std::string(kRemembered) +
           R"(", "author": {"id": "5001", "username": "kelp", "global_name": "Kelp", "discriminator": "0", "avatar": null},
               "timestamp": "2026-12-18T12:00:00.000000+00:00", "edited_timestamp": null, "tts": false,
               "mention_everyone": false, "mentions": [], "mention_roles": [], "attachments": [], "embeds": [],
               "pinned": false, "flags": 0}])";
}

std::string history_path() { return "/api/v9/channels/" + std::to_string(Scene::kGeneral) + "/messages"; }

TEST(MessageCacheWindow, AChannelOpenedAfterARestartShowsItsCachedMessagesWhileItsHistoryLoads) {
    const auto account_dir = kestrava::cache::account_dir(Scene::kUser);
    ASSERT_TRUE(account_dir);
    const auto cached_file = *account_dir / "msgs-v2" / std::to_string(Scene::kGeneral);
    {
        // The first run reads #general: its page is written to the disk cache.
        Scene scene("kestrava-message-cache-first");
        scene.http().on("GET", history_path(), [](const test_support::HttpRequestSeen&) {
            return test_support::HttpReply::json(200, one_message_page());
        });
        window_test::Awaits awaits;
        bool written = false;
        scene.run([&](Window&, App&, int) {
            written = std::filesystem::exists(cached_file);
            return !awaits.until(written, "#general's messages written to the disk cache") && !awaits.failed();
        });
        ASSERT_TRUE(written);
    }

    // The next run: the service holds the history back, the cache fills the channel meanwhile.
    Scene scene("kestrava-message-cache-again");
    test_support::HttpReply held;
    held.hold = true;
    scene.http().on("GET", history_path(), [held](const test_support::HttpRequestSeen&) { return held; });
    window_test::DrawnTexts texts;
    window_test::Awaits awaits;
    bool shown = false, from_cache = false, still_loading = false;
    scene.run([&](Window& window, App& app, int) {
        shown = texts.shows(kRemembered) && window_test::layers_still(window);
        texts.clear();
        if (!awaits.until(shown, "the cached message drawn in #general")) return !awaits.failed();
        const auto& list = app.store().messages.at(Id(Scene::kGeneral));
        from_cache = list.from_cache;
        still_loading = list.loading;
        window_test::write_png(window, "kestrava-message-cache-before-history.png");
        return false;
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(from_cache) << "the list holds what the cache had";
    EXPECT_TRUE(still_loading) << "shown before the history's answer";
    EXPECT_EQ(scene.requests_to("GET", history_path()).size(), 1u) << "the newest page was asked for all the same";
}

}  // namespace message_cache_window
