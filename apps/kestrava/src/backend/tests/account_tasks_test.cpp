// Logout, the second factor, the status request and the voice pieces.

#include <gtest/gtest.h>

#include "backend/account_tasks.hpp"
#include "backend/gateway_task.hpp"
#include "backend/mfa_tasks.hpp"
#include "backend/voice_callbacks.hpp"
#include "discord/gateway/tests/log_capture.hpp"
#include "discord/http/reqlog.hpp"
#include "task_harness.hpp"
#include "util/json_text.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::Event;
using discord::model::Id;
using test_support::HttpReply;
namespace json = boost::json;

TEST(Logout, GivesUpAfterEightSecondsAndStillAnswers) {
    TaskRun run;
    discord::http::testing::ScopedClock clock(false);
    gateway_test::LogCapture log;
    run.http.on("POST", "/api/v9/auth/logout", [](const auto&) {
        HttpReply reply;
        reply.hold = true;
        return reply;
    });
    std::thread advance([&] {
        if (run.http.wait_for_requests(1)) clock->advance(backend::kLogoutTimeout);
    });
    auto events = run.run(backend::logout_task(run.client, run.sink(), "logout:1"));
    advance.join();
    const auto& done = only<Event::LogoutDone>(events);
    EXPECT_EQ(done.reply_key, "logout:1");
    EXPECT_TRUE(done.error);
    EXPECT_NE(log.text().find("logout: no answer from Discord; the session stays listed under Devices"),
              std::string::npos);
}

TEST(Logout, ReportsEachOutcomeInTheLog) {
    struct Case {
        std::optional<HttpReply> reply;  // none: the login was refused before
        std::string line;
    };
    const std::vector<Case> cases = {
        {HttpReply::empty(204), "logout: the session was ended at Discord"},
        {HttpReply::json(500, R"({"message":"boom"})"), "logout: Discord didn't end the session (Discord returned 500: boom)"},
        {std::nullopt, "logout: Discord had already ended this login"},
    };
    for (const auto& c : cases) {
        TaskRun run;
        discord::http::testing::ScopedClock still(false);  // the 8 s never pass
        gateway_test::LogCapture log;
        if (c.reply)
            run.http.on("POST", "/api/v9/auth/logout", [&](const auto&) { return *c.reply; });
        else
            run.client.refused_with(run.client.token(), true);
        auto events = run.run(backend::logout_task(run.client, run.sink(), std::nullopt));
        EXPECT_TRUE(events.empty());
        EXPECT_NE(log.text().find(c.line), std::string::npos) << log.text();
        EXPECT_EQ(run.requests().size(), c.reply ? 1u : 0u);
    }
}

TEST(FinishMfa, WithoutAProofADemandComesBackAsMfa) {
    struct Case {
        HttpReply answer;
        std::optional<std::string> value;  // the JSON result, or none for an error
    };
    const std::vector<Case> cases = {
        {HttpReply::json(200, R"({"ok":true})"), R"({"ok":true})"},
        {HttpReply::json(401, R"({"code":60003,"mfa":{"ticket":"t1","methods":[{"type":"totp"}]}})"),
         R"({"__mfa":{"ticket":"t1","methods":[{"type":"totp"}]}})"},
        {HttpReply::json(401, R"({"code":60003,"message":"Two factor is required","mfa":{"methods":[]}})"), std::nullopt},
        {HttpReply::json(401, R"({"code":"60003","mfa":{"ticket":"t1"}})"), std::nullopt},
    };
    for (const auto& c : cases) {
        TaskRun run;
        run.http.on("DELETE", "/api/v9/guilds/1", [&](const auto&) { return c.answer; });
        auto events = run.run(backend::finish_mfa_task(
            run.context(), {"delete-guild", backend::HttpMethod::del, "/guilds/1", std::nullopt, std::nullopt}));
        const auto& done = only<Event::RequestDone>(events);
        EXPECT_EQ(done.key, "delete-guild");
        if (c.value) {
            ASSERT_TRUE(done.result) << c.answer.body;
            EXPECT_EQ(*done.result, json::parse(*c.value));
        } else {
            EXPECT_FALSE(done.result) << c.answer.body;
        }
        EXPECT_EQ(run.requests().size(), 1u) << "/mfa/finish is not called without a proof";
    }
}

TEST(FinishMfa, AProofIsFinishedThenTheActionCarriesTheAuthorisation) {
    TaskRun run;
    discord::reqlog::set_enabled(true);
    run.http.script("POST", "/api/v9/mfa/finish",
                    {HttpReply::json(400, R"({"message":"Invalid two-factor code","code":60008})"),
                     HttpReply::json(200, R"({"token":"mfa-token"})")});
    run.http.on("DELETE", "/api/v9/guilds/1", [](const auto&) { return HttpReply::empty(204); });
    Command::FinishMfa command{"delete-guild", backend::HttpMethod::del, "/guilds/1", std::nullopt,
                               backend::MfaFinish{"t1", "totp", "123456"}};
    auto wrong = run.run(backend::finish_mfa_task(run.context(), command));
    EXPECT_EQ(only<Event::RequestDone>(wrong).result.error().text, "Invalid two-factor code");
    EXPECT_EQ(run.requests().size(), 1u) << "the action is not sent after a refused proof";

    auto accepted = run.run(backend::finish_mfa_task(run.context(), command));
    EXPECT_TRUE(only<Event::RequestDone>(accepted).result);
    const auto requests = run.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(body_of(requests[1]), json::parse(R"({"data":"123456","mfa_type":"totp","ticket":"t1"})"));
    EXPECT_EQ(requests[2].header("X-Discord-MFA-Authorization"), "mfa-token");

    // The request log keeps neither the code nor the authorisation.
    bool leaked = false;
    discord::reqlog::read([&](const auto& entries) {
        for (const auto& entry : entries) {
            const std::string all = entry.method + entry.path + entry.note.value_or("");
            leaked = leaked || all.find("123456") != std::string::npos || all.find("mfa-token") != std::string::npos;
        }
    });
    discord::reqlog::set_enabled(false);
    EXPECT_FALSE(leaked);
}

TEST(FinishMfa, AnExtensionMethodReachesTheServiceByItsName) {
    TaskRun run;
    run.http.on("PROPPATCH", "/api/v9/users/@me/x", [](const auto&) { return HttpReply::json(200, R"({"ok":true})"); });
    Command::FinishMfa command{"us:acct", backend::RequestMethod::named("PROPPATCH"), "/users/@me/x", std::nullopt,
                               std::nullopt};
    EXPECT_TRUE(only<Event::RequestDone>(run.run(backend::finish_mfa_task(run.context(), command))).result);
    ASSERT_EQ(run.requests().size(), 1u);
    EXPECT_EQ(run.requests()[0].method, "PROPPATCH");
}

TEST(RequestWithStatus, EveryStatusIsAnAnswer) {
    TaskRun run;
    run.http.script("POST", "/api/v9/users/@me/connections/domain/example.org",
                    {HttpReply::empty(204), HttpReply::json(404, R"({"message":"Unknown"})")});
    Command::RequestWithStatus command{"conn:domain", backend::HttpMethod::post,
                                       "/users/@me/connections/domain/example.org", std::nullopt};
    auto empty = run.run(backend::request_with_status_task(run.context(), command));
    EXPECT_EQ(*only<Event::RequestDone>(empty).result, json::parse(R"({"status":204,"body":null})"));
    auto missing = run.run(backend::request_with_status_task(run.context(), command));
    EXPECT_EQ(*only<Event::RequestDone>(missing).result, json::parse(R"({"status":404,"body":{"message":"Unknown"}})"));
}

TEST(VoiceStatePayload, IsByteExactForJoinMoveAndLeave) {
    const std::vector<std::tuple<std::optional<Id>, std::optional<Id>, bool, bool, std::string>> cases = {
        {Id(1), Id(2), false, false,
         R"({"d":{"channel_id":"2","guild_id":"1","self_deaf":false,"self_mute":false,"self_video":false},"op":4})"},
        {Id(1), Id(3), true, false,
         R"({"d":{"channel_id":"3","guild_id":"1","self_deaf":false,"self_mute":true,"self_video":false},"op":4})"},
        {Id(1), std::nullopt, true, true,
         R"({"d":{"channel_id":null,"guild_id":"1","self_deaf":true,"self_mute":true,"self_video":false},"op":4})"},
        {std::nullopt, Id(9), false, false,
         R"({"d":{"channel_id":"9","guild_id":null,"self_deaf":false,"self_mute":false,"self_video":false},"op":4})"},
    };
    for (const auto& [guild, channel, mute, deaf, text] : cases)
        EXPECT_EQ(util::json::to_text(backend::voice_state_payload(guild, channel, mute, deaf, false), {.sort_keys = true}),
                  text);
}

TEST(VoiceStatusCallback, CarriesItsAttemptNumber) {
    TaskRun run;
    auto report = backend::voice_status_callback(run.sink(), 4);
    report(nullptr);
    report(nullptr);
    auto events = run.run([]() -> boost::asio::awaitable<void> { co_return; }());
    ASSERT_EQ(events.size(), 2u);
    for (const auto& event : events) EXPECT_EQ(std::get<Event::VoiceStatus>(event.value).attempt, 4u);
}

TEST(ReadyEmojiSearch, ListsOrPropertiesAndTheWantedId) {
    const auto ready = json::parse(R"({"guilds":[
        {"emojis":[{"id":"1","name":"a"},{"id":"2","name":"b"}]},
        {"emojis":null,"properties":{"emojis":[{"id":"3","name":"c"}]}},
        {"properties":{}}, 5]})");
    std::vector<std::string> names;
    for (const auto* emoji : backend::ready_emoji_search(ready, std::nullopt))
        names.emplace_back(emoji->at("name").as_string());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(backend::ready_emoji_search(ready, Id(3)).size(), 1u);
    EXPECT_TRUE(backend::ready_emoji_search(ready, Id(7)).empty());
    EXPECT_TRUE(backend::ready_emoji_search(json::parse(R"({"guilds":{}})"), std::nullopt).empty());
}

// Each emoji is read by the emoji record's rules: one that does not read, or
// has no id, is left out and the others are kept.
TEST(ReadyCustomEmoji, ReadsEachByTheEmojiRecordAndLeavesOutTheUnreadable) {
    const auto ready = json::parse(R"({"guilds":[{"emojis":[
        {"id":"1","name":"crab","animated":true},
        {"id":2,"available":false},
        {"id":null,"name":"gone"},
        {"id":"4","name":"bad","animated":"yes"},
        {"id":"5x","name":"bad id"},
        {"id":"6","name":"wave","available":null}]}]})");
    const auto emoji = backend::ready_custom_emoji(ready);
    ASSERT_EQ(emoji.size(), 3u);
    EXPECT_EQ(emoji[0].id, Id(1));
    EXPECT_EQ(emoji[0].name, "crab");
    EXPECT_TRUE(emoji[0].animated);
    EXPECT_TRUE(emoji[0].usable);
    EXPECT_EQ(emoji[1].id, Id(2));
    EXPECT_EQ(emoji[1].name, "");
    EXPECT_FALSE(emoji[1].usable);
    EXPECT_EQ(emoji[2].id, Id(6));
    EXPECT_TRUE(emoji[2].usable) << "a null availability is unknown, not false";
}

}  // namespace

namespace {

using namespace backend_test;

TEST(SettingsRead, AReadyWithoutSettingsHasThemReadFromTheService) {
    BackendRun run;
    run.http.on("GET", "/api/v9/users/@me/settings-proto/1",
                [](const auto&) { return test_support::HttpReply::json(200, R"({"settings":""})"); });
    ASSERT_TRUE(run.connect_ready(3));
    auto loaded = run.next_of<backend::Event::SettingsLoaded>();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->session_id, 3u);
}

TEST(SettingsRead, TheAwaySettingReachesThePresence) {
    // "KgYwgICAgCA=": path [5, 6] holding 2^33.
    const std::vector<std::pair<std::string, std::uint32_t>> cases = {{"", 60}, {"KgYwgICAgCA=", 4294967295u}};
    for (const auto& [settings, idle] : cases) {
        TaskRun run;
        run.http.on("GET", "/api/v9/users/@me/settings-proto/1", [settings](const auto&) {
            return test_support::HttpReply::json(200, R"({"settings":")" + settings + R"("})");
        });
        auto presence = std::make_shared<backend::PresenceState>();
        presence->set_status("dnd");
        auto events = run.run(backend::settings_read_task(run.context(), presence));
        only<backend::Event::SettingsLoaded>(events);
        EXPECT_EQ(presence->idle_timeout_secs(), idle) << settings;
        EXPECT_EQ(presence->build_update(0).at("d").at("status"), "online") << settings;
    }
}

TEST(SettingsRead, AFailedReadSendsNothing) {
    TaskRun run;
    run.http.on("GET", "/api/v9/users/@me/settings-proto/1",
                [](const auto&) { return test_support::HttpReply::json(500, R"({"message":"down"})"); });
    EXPECT_TRUE(run.run(backend::settings_read_task(run.context(), nullptr)).empty());
}

}  // namespace

namespace {

using namespace backend_test;

TEST(UpdateVoiceState, ReachesTheGatewayAsTheVoiceStatePayload) {
    BackendRun run;
    auto connection = run.connect_ready(1);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(run.next_gateway<backend::GatewayEvent::Dispatch>());
    run.send({backend::Command::UpdateVoiceState{discord::model::Id(1), discord::model::Id(2), true, false}});
    auto sent = connection->receive();
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, boost::json::parse(
                         R"({"op":4,"d":{"guild_id":"1","channel_id":"2","self_mute":true,"self_deaf":false,"self_video":false}})"));
}

}  // namespace

namespace {

using namespace backend_test;

// READY's settings: status "dnd", custom status "hi" with emoji 77 named "x",
// away after 300 s.
constexpr std::string_view kReadySettings = "WhkKBQoDZG5kEhAKAmhpEU0AAAAAAAAAGgF4KgMwrAI=";

class AccountSettingsTest : public ::testing::Test {
protected:
    AccountSettingsTest() {
        presence_->attach([this](json::value update) { updates_.push_back(std::move(update)); });
    }

    // The settings events the link sent, drained.
    std::vector<backend::Event::SettingsLoaded> loaded() {
        std::vector<backend::Event::SettingsLoaded> found;
        for (auto& event : run_.run([]() -> boost::asio::awaitable<void> { co_return; }()))
            found.push_back(std::get<backend::Event::SettingsLoaded>(std::move(event.value)));
        return found;
    }
    json::value ready(std::string_view emoji) const {
        return json::parse(R"({"user_settings_proto":")" + std::string(kReadySettings) + R"(","guilds":[{"emojis":[)" +
                           std::string(emoji) + "]}]}");
    }
    json::value custom_emoji() const {
        return updates_.back().at("d").at("activities").at(0).at("emoji");
    }

    TaskRun run_;
    std::shared_ptr<backend::PresenceState> presence_ = std::make_shared<backend::PresenceState>();
    backend::GatewayLink link_{run_.context(), std::make_shared<std::atomic<bool>>(true), presence_};
    std::vector<json::value> updates_;
};

TEST_F(AccountSettingsTest, TheCustomStatusEmojiIsCompletedFromReady) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"id":"77","name":"party","animated":true})", R"({"id":"77","name":"party","animated":true})"},
        {R"({"id":"77","name":"party","animated":true,"available":false})", R"({"id":"77","name":"x","animated":false})"},
        {R"({"id":"78","name":"other"})", R"({"id":"77","name":"x","animated":false})"},
    };
    for (const auto& [emoji, shown] : cases) {
        link_.apply_ready_settings(ready(emoji));
        ASSERT_EQ(loaded().size(), 1u);
        EXPECT_EQ(custom_emoji(), json::parse(shown)) << emoji;
    }
    EXPECT_EQ(updates_.back().at("d").at("status"), "dnd");
    EXPECT_EQ(presence_->idle_timeout_secs(), 300u);
}

TEST_F(AccountSettingsTest, AnUpdatePatchesTheSettingsAppliedLast) {
    link_.apply_ready_settings(ready(R"({"id":"77","name":"party"})"));
    ASSERT_EQ(loaded().size(), 1u);

    // A partial update holding only the away timeout 0: the status stays.
    link_.apply_settings_update(json::parse(R"({"settings":{"type":1,"proto":"KgIwAA=="},"partial":true})"));
    auto patched = loaded();
    ASSERT_EQ(patched.size(), 1u);
    EXPECT_FALSE(patched[0].apply_status);
    EXPECT_EQ(patched[0].settings.status, "dnd");
    ASSERT_TRUE(patched[0].settings.custom_status);
    EXPECT_EQ(presence_->idle_timeout_secs(), 0u);
    EXPECT_EQ(custom_emoji().at("name"), "party");

    // "partial": false replaces them: status "idle" alone, no custom status, the default timeout.
    link_.apply_settings_update(json::parse(R"({"settings":{"type":1,"proto":"WggKBgoEaWRsZQ=="},"partial":false})"));
    auto replaced = loaded();
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].settings.status, "idle");
    EXPECT_FALSE(replaced[0].settings.custom_status);
    EXPECT_EQ(presence_->idle_timeout_secs(), 60u);
    EXPECT_EQ(updates_.back().at("d").at("activities"), json::array());

    // Other types, a missing or broken proto: nothing.
    for (const char* ignored : {R"({"settings":{"type":2,"proto":"KgIwAA=="}})", R"({"settings":{"type":1}})",
                                R"({"settings":{"type":1,"proto":"%%%"}})", R"({"settings":"KgIwAA=="})", "[]"})
        link_.apply_settings_update(json::parse(ignored));
    EXPECT_TRUE(loaded().empty());
}

}  // namespace
