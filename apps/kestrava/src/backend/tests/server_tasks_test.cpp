// Adding a server and creating invites against the fake service.

#include <gtest/gtest.h>

#include "backend/server_tasks.hpp"
#include "discord/http/server_base.hpp"
#include "task_harness.hpp"
#include "util/base64.hpp"

namespace {

using namespace backend_test;
using backend::AddServerRequest;
using backend::Command;
using backend::Event;
using discord::model::Id;
using test_support::HttpReply;
namespace json = boost::json;

const char* kCaptchaBody =
    R"({"captcha_key":["captcha-required"],"captcha_sitekey":"site","captcha_service":"hcaptcha"})";

Command::AddServer join(std::optional<std::string> session = std::nullopt,
                        std::optional<backend::CaptchaSolution> captcha = std::nullopt) {
    return {{AddServerRequest::Join{"abc-1", "discord.gg/abc-1 x", std::move(session)}}, std::move(captcha)};
}

TEST(JoinContext, IsByteExact) {
    const auto invite = json::parse(R"({"channel":{"id":"55","type":0},"guild":{"id":"77"}})");
    EXPECT_EQ(backend::join_context(invite, Id(77)),
              util::base64_encode(
                  R"({"location":"Join Guild","location_channel_id":"55","location_channel_type":0,"location_guild_id":"77"})"));
    EXPECT_EQ(util::base64_encode(R"({"location":"Join Guild","location_channel_id":null,"location_channel_type":null,"location_guild_id":"77"})"),
              backend::join_context(json::parse(R"({"guild_id":"77"})"), Id(77)));
}

TEST(DecimalTextId, TakesDigitTextsOnly) {
    const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases = {
        {R"("123")", 123}, {R"("+9")", 9}, {R"("+")", std::nullopt}, {R"("-")", std::nullopt},
        {R"("-5")", std::nullopt}, {"123", std::nullopt}, {R"("18446744073709551616")", std::nullopt},
        {R"("12a")", std::nullopt}, {R"("")", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        auto value = json::parse(text);
        auto id = backend::decimal_text_id(&value);
        EXPECT_EQ(id ? std::optional(id->get()) : std::nullopt, expected) << text;
    }
}

TEST(ShortenFailure, DropsTheStatusPrefixOnly) {
    EXPECT_EQ(backend::shorten_failure("Discord returned 400: Unknown: thing"), "Unknown: thing");
    EXPECT_EQ(backend::shorten_failure("couldn't connect: refused"), "couldn't connect: refused");
}

TEST(AddServer, JoinResolvesThenJoinsWithTheContextHeader) {
    TaskRun run;
    run.http.on("GET", "/api/v9/invites/abc-1", [](const auto&) {
        return HttpReply::json(200, R"({"code":"abc-1","channel":{"id":"55","type":0},"guild_id":"77"})");
    });
    run.http.on("POST", "/api/v9/invites/abc-1", [](const auto&) { return HttpReply::json(200, "{}"); });
    auto events = run.run(backend::add_server_task(run.context(), join("sess", backend::CaptchaSolution{"key", "rq", std::nullopt})));
    const auto& result = only<Event::AddServerResult>(events);
    ASSERT_TRUE(result.result);
    EXPECT_EQ(*result.result, std::optional(Id(77)));
    EXPECT_FALSE(result.challenge);
    EXPECT_EQ(std::get<AddServerRequest::Join>(result.request.value).code, "abc-1");

    const auto requests = run.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target,
              "/api/v9/invites/abc-1?inputValue=discord.gg%2Fabc-1%20x&with_counts=true&with_expiration=true&with_permissions=true");
    EXPECT_EQ(body_of(requests[1]), json::parse(R"({"session_id":"sess"})"));
    EXPECT_EQ(requests[1].header("X-Context-Properties"),
              backend::join_context(json::parse(R"({"channel":{"id":"55","type":0}})"), Id(77)));
    // The captcha headers follow the context header.
    std::vector<std::string> names;
    for (const auto& [name, value] : requests[1].headers)
        if (name.starts_with("X-")) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"X-Context-Properties", "X-Captcha-Key", "X-Captcha-Rqtoken"}));
}

TEST(AddServer, JoinFailuresAreDecidedBeforeJoining) {
    struct Case {
        HttpReply resolve;
        std::string text;
    };
    const std::vector<Case> cases = {
        {HttpReply::json(404, R"({"message":"Unknown Invite","code":10006})"), std::string(backend::kInvalidInviteText)},
        {HttpReply::json(200, R"({"guild":{"id":77},"guild_id":"x"})"), std::string(backend::kNotServerInviteText)},
        {HttpReply::json(403, R"({"message":"Banned","code":40007})"), "Banned"},
    };
    for (const auto& c : cases) {
        TaskRun run;
        run.http.on("GET", "/api/v9/invites/abc-1", [&](const auto&) { return c.resolve; });
        auto events = run.run(backend::add_server_task(run.context(), join()));
        const auto& result = only<Event::AddServerResult>(events);
        ASSERT_FALSE(result.result);
        EXPECT_EQ(result.result.error().text, c.text);
        EXPECT_EQ(run.requests().size(), 1u);
    }
}

TEST(AddServer, AJoinRefusedWithACaptchaHandsTheChallengeOn) {
    TaskRun run;
    run.http.on("GET", "/api/v9/invites/abc-1",
                [](const auto&) { return HttpReply::json(200, R"({"guild":{"id":"77"}})"); });
    run.http.on("POST", "/api/v9/invites/abc-1", [](const auto&) { return HttpReply::json(400, kCaptchaBody); });
    auto events = run.run(backend::add_server_task(run.context(), join()));
    const auto& result = only<Event::AddServerResult>(events);
    ASSERT_TRUE(result.challenge);
    EXPECT_EQ(result.challenge->sitekey, "site");
    EXPECT_FALSE(result.result);
    EXPECT_EQ(body_of(run.requests()[1]), json::object{});
}

TEST(AddServer, ACreatedServerWithoutAUsableIdIsMadeButNotOpened) {
    TaskRun run;
    run.http.script("POST", "/api/v9/guilds",
                    {HttpReply::json(201, R"({"id":"88"})"), HttpReply::json(201, R"({"id":88})")});
    Command::AddServer create{{AddServerRequest::Create{json::value{{"name", "Mine"}}}}, std::nullopt};
    auto made = run.run(backend::add_server_task(run.context(), create));
    const auto& named = only<Event::AddServerResult>(made);
    ASSERT_TRUE(named.result);
    EXPECT_EQ(*named.result, std::optional(Id(88)));
    auto unusable = run.run(backend::add_server_task(run.context(), create));
    const auto& made_unnamed = only<Event::AddServerResult>(unusable);
    ASSERT_TRUE(made_unnamed.result);
    EXPECT_FALSE(*made_unnamed.result);
    EXPECT_FALSE(run.requests()[0].header("X-Context-Properties"));
}

TEST(CreateInvite, LinksTheCodeOnTheServerBase) {
    TaskRun run;
    run.http.script("POST", "/api/v9/channels/5/invites",
                    {HttpReply::json(200, R"({"code":"xyz"})"), HttpReply::json(200, R"({"code":7})")});
    auto made = run.run(backend::create_invite_task(run.context(), {Id(5), 0, 0, false}));
    EXPECT_EQ(only<Event::InviteCreated>(made).result, discord::server::base() + "/invite/xyz");
    EXPECT_EQ(body_of(run.requests()[0]), json::parse(R"({"max_age":0,"max_uses":0,"temporary":false})"));
    auto without_code = run.run(backend::create_invite_task(run.context(), {Id(5), 60, 1, true}));
    EXPECT_EQ(only<Event::InviteCreated>(without_code).result.error().text, backend::kNoInviteCodeText);
}

}  // namespace
