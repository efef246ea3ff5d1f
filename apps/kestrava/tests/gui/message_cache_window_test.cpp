// What the program showed last time, cached on disk: a channel read in one
// run of the program shows its messages again in the next, while its history
// is still on its way from the service, and the account's READY is kept for
// the next start. The runs go through the real backend against the fake
// service; the picture lands in the build folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <boost/json/parse.hpp>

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

// Runs the scene until `file` exists (a cache file is renamed into place
// whole); false when the run's bound passed first.
bool run_until_written(Scene& scene, const std::filesystem::path& file, const char* what) {
    window_test::Awaits awaits;
    bool written = false;
    scene.run([&](Window&, App&, int) {
        written = std::filesystem::exists(file);
        return !awaits.until(written, what) && !awaits.failed();
    });
    return written;
}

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
        ASSERT_TRUE(run_until_written(scene, cached_file, "#general's messages written to the disk cache"));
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

// A READY as the service sends it, with the keys that hold for one connection
// only (sessions, presences, the resume address) and the account's private
// details (e-mail, phone).
boost::json::value ready_with_volatile_keys() {
    return boost::json::parse(R"({
      "v": 9, "session_id": "s1", "resume_gateway_url": "wss://resume.example", "sessions": [{"session_id": "s1"}],
      "presences": [], "merged_presences": {"friends": []},
      "user": {"id": "4242", "username": "ana", "email": "ana@example.com", "phone": "+351000", "verified": true,
               "mfa_enabled": false, "nsfw_allowed": true},
      "users": [], "merged_members": [[]],
      "guilds": [{"id": "100", "name": "Home base", "owner_id": "4242", "roles": [], "members": [],
                  "presences": [{"user": {"id": "5001"}, "status": "online"}], "voice_states": [],
                  "channels": [{"id": "200", "type": 0, "name": "general", "position": 0}]}]})");
}

TEST(MessageCacheWindow, AnAppliedReadyIsKeptForTheNextStartWithoutItsVolatileKeys) {
    const auto account_dir = kestrava::cache::account_dir(Scene::kUser);
    ASSERT_TRUE(account_dir);
    const auto snapshot_file = *account_dir / "ready-v2.bin";
    std::filesystem::remove(snapshot_file);
    {
        Scene scene("kestrava-account-snapshot", {.ready = ready_with_volatile_keys(), .guild = Scene::kGuild,
                                                   .channel = Scene::kGeneral});
        ASSERT_TRUE(run_until_written(scene, snapshot_file, "the account snapshot written after READY"));
    }
    EXPECT_FALSE(std::filesystem::exists(*account_dir / "ready-v2.part"));

    // What the next start reads back before the gateway's READY.
    const auto snapshot = kestrava::cache::read_snapshot(Scene::kUser);
    ASSERT_TRUE(snapshot) << "a snapshot of this account, intact";
    const auto& ready = snapshot->value().as_object();
    EXPECT_EQ(ready.at("v").to_number<int>(), 9);
    for (const char* key : {"session_id", "resume_gateway_url", "sessions", "presences", "merged_presences"})
        EXPECT_FALSE(ready.contains(key)) << key;
    const auto& user = ready.at("user").as_object();
    EXPECT_EQ(user.at("username").as_string(), "ana");
    for (const char* key : {"email", "phone", "verified", "mfa_enabled", "nsfw_allowed"}) EXPECT_FALSE(user.contains(key)) << key;
    const auto& guild = ready.at("guilds").as_array().at(0).as_object();
    EXPECT_EQ(guild.at("name").as_string(), "Home base");
    EXPECT_EQ(guild.at("channels").as_array().size(), 1u);
    EXPECT_FALSE(guild.contains("presences"));
    EXPECT_FALSE(guild.contains("voice_states"));
}

}  // namespace message_cache_window
