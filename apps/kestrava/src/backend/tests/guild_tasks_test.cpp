// Server and channel administration against the fake service.

#include <gtest/gtest.h>

#include "backend/guild_tasks.hpp"
#include "task_harness.hpp"

namespace {

using namespace backend_test;
using backend::Command;
using backend::Event;
using discord::model::Id;
using test_support::HttpReply;
namespace json = boost::json;

const char* kProfile = R"({"user":{"id":"2","username":"b"}})";

TEST(AuditReason, KeepsPrintableAsciiAndEncodesEverythingElsePerByte) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"spam and 100% sure", "spam and 100%25 sure"},
        {"", ""},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"line\nbreak\x7F~", "line%0Abreak%7F~"},
    };
    for (const auto& [reason, encoded] : cases) EXPECT_EQ(backend::audit_reason_encode(reason), encoded) << reason;
}

TEST(ModerationAction, SendsTheReasonHeaderEvenWhenEmptyAndAnswersTheKey) {
    for (std::string reason : {"too much % spam", ""}) {
        TaskRun run;
        run.http.on("PUT", "/api/v9/guilds/1/bans/2", [](const auto&) { return HttpReply::empty(204); });
        auto events = run.run(backend::moderation_action_task(
            run.context(), {"ban:2", backend::HttpMethod::put, "/guilds/1/bans/2", json::value{{"delete_message_seconds", 0}}, reason}));
        const auto& done = only<Event::RequestDone>(events);
        EXPECT_EQ(done.key, "ban:2");
        ASSERT_TRUE(done.result);
        EXPECT_TRUE(done.result->is_null());
        ASSERT_EQ(run.requests().size(), 1u);
        EXPECT_EQ(run.requests()[0].header_count("X-Audit-Log-Reason"), 1u);
        EXPECT_EQ(run.requests()[0].header("X-Audit-Log-Reason").value_or("?"), backend::audit_reason_encode(reason));
    }
}

TEST(ChangeRole, AddsOrTakesTheRoleThenReadsTheProfileAgain) {
    for (bool add : {true, false}) {
        TaskRun run;
        run.http.on(add ? "PUT" : "DELETE", "/api/v9/guilds/1/members/2/roles/3",
                    [](const auto&) { return HttpReply::empty(204); });
        run.http.on("GET", "/api/v9/users/2/profile", [](const auto&) { return HttpReply::json(200, kProfile); });
        auto events = run.run(backend::change_role_task(run.context(), {Id(1), Id(2), Id(3), add}));
        const auto& loaded = only<Event::UserProfileLoaded>(events);
        EXPECT_EQ(loaded.guild_id, Id(1));
        EXPECT_TRUE(loaded.result);
        ASSERT_EQ(run.requests().size(), 2u);
        EXPECT_TRUE(run.requests()[1].target.ends_with("&guild_id=1"));
    }
}

TEST(ChangeRole, AFailedChangeIsAToastAndReadsNothing) {
    TaskRun run;
    run.http.on("PUT", "/api/v9/guilds/1/members/2/roles/3",
                [](const auto&) { return HttpReply::json(403, R"({"message":"Missing Permissions","code":50013})"); });
    auto events = run.run(backend::change_role_task(run.context(), {Id(1), Id(2), Id(3), true}));
    EXPECT_EQ(only<Event::Error>(events).text, "Couldn't change the role: Discord returned 403: Missing Permissions");
    EXPECT_EQ(run.requests().size(), 1u);
}

TEST(ChannelTasks, NoticesOnSuccessAndToastsOnFailure) {
    struct Case {
        std::string method, path;
        std::function<boost::asio::awaitable<void>(backend::TaskContext)> task;
        std::string notice, failure;
    };
    const std::vector<Case> cases = {
        {"PATCH", "/api/v9/channels/4",
         [](auto c) { return backend::save_channel_task(c, {Id(4), json::value{{"name", "x"}}}); }, "Channel saved.",
         "Couldn't save the channel: "},
        {"DELETE", "/api/v9/channels/4", [](auto c) { return backend::delete_channel_task(c, {Id(4)}); },
         "Channel deleted.", "Couldn't delete the channel: "},
        {"POST", "/api/v9/guilds/1/channels",
         [](auto c) { return backend::create_channel_task(c, {Id(1), json::value{{"name", "x"}}}); }, "Created.",
         "Couldn't create it: "},
        {"DELETE", "/api/v9/users/@me/guilds/1", [](auto c) { return backend::leave_guild_task(c, {Id(1)}); }, "",
         "Couldn't leave the server: "},
        {"PATCH", "/api/v9/users/@me/guilds/settings",
         [](auto c) { return backend::save_guild_setting_task(c, {json::object{}}); }, "",
         "Couldn't save the server setting: "},
    };
    for (const auto& c : cases) {
        TaskRun run;
        run.http.script(c.method, c.path,
                        {HttpReply::json(200, "{}"), HttpReply::json(400, R"({"message":"Nope","code":1})")});
        auto succeeded = run.run(c.task(run.context()));
        if (c.notice.empty())
            EXPECT_TRUE(succeeded.empty()) << c.path;
        else
            EXPECT_EQ(only<Event::Notice>(succeeded).text, c.notice);
        auto failed = run.run(c.task(run.context()));
        EXPECT_EQ(only<Event::Error>(failed).text, c.failure + "Discord returned 400: Nope");
    }
}

TEST(ChannelTasks, BodiesArePassedOnAsTheyCame) {
    TaskRun run;
    run.http.on("DELETE", "/api/v9/users/@me/guilds/1", [](const auto&) { return HttpReply::empty(204); });
    run.http.on("PATCH", "/api/v9/users/@me/guilds/settings", [](const auto&) { return HttpReply::json(200, "{}"); });
    run.run(backend::leave_guild_task(run.context(), {Id(1)}));
    run.run(backend::save_guild_setting_task(run.context(), {json::object{}}));
    const auto requests = run.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(body_of(requests[0]), json::parse(R"({"lurking":false})"));
    EXPECT_EQ(body_of(requests[1]), json::parse(R"({"guilds":{}})"));
}

TEST(LeaveGroup, AlwaysSendsTheSilentFlagAndReportsTheChannelLeft) {
    for (bool silent : {true, false}) {
        TaskRun run;
        run.http.on("DELETE", "/api/v9/channels/8", [](const auto&) { return HttpReply::json(200, "{}"); });
        auto events = run.run(backend::leave_group_task(run.context(), {Id(8), silent}));
        EXPECT_EQ(only<Event::ChannelLeft>(events).channel_id, Id(8));
        EXPECT_EQ(run.requests()[0].target, silent ? "/api/v9/channels/8?silent=true" : "/api/v9/channels/8?silent=false");
    }
}

TEST(GuildProfile, ReadsTheProfileOrCarriesTheError) {
    TaskRun run;
    run.http.script("GET", "/api/v9/guilds/1/profile",
                    {HttpReply::json(200, R"({"id":"1","name":"Home","features":["X"]})"),
                     HttpReply::json(200, R"({"id":["not an id"]})"), HttpReply::json(404, R"({"message":"Unknown Guild","code":10004})")});
    auto read = run.run(backend::load_guild_profile_task(run.context(), {Id(1)}));
    EXPECT_TRUE(only<Event::GuildProfileLoaded>(read).result);
    auto unreadable = run.run(backend::load_guild_profile_task(run.context(), {Id(1)}));
    EXPECT_FALSE(only<Event::GuildProfileLoaded>(unreadable).result);
    auto missing = run.run(backend::load_guild_profile_task(run.context(), {Id(1)}));
    EXPECT_EQ(only<Event::GuildProfileLoaded>(missing).result.error().text, "Discord returned 404: Unknown Guild");
}

}  // namespace
