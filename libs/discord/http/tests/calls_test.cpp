// API calls and the builders the request tasks share.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "discord/http/calls.hpp"
#include "discord/http/http.hpp"
#include "discord/http/server_base.hpp"
#include "discord/http/tests/fake_service_test.hpp"
#include "discord/http/tests/test_runtime.hpp"
#include "discord/model/commerce.hpp"
#include "discord/model/message.hpp"
#include "discord/model/profile.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "support/fake_service/http_server.hpp"
#include "util/base64.hpp"

namespace {

using namespace discord::http;
using discord::model::Id;
using discord::http::testing::run;
using discord::http::testing::ScopedClock;
using test_support::HttpReply;
using test_support::HttpRequestSeen;

TEST(Builders, SearchQueryString) {
    EXPECT_EQ(SearchQuery{}.to_query_string(), "sort_by=timestamp&sort_order=desc&offset=0");
    SearchQuery query;
    query.content = "a b&c";
    query.author_ids = {Id(1), Id(2)};
    query.mentions = {Id(3)};
    query.has = {"link"};
    query.max_id = Id(9);
    query.pinned = false;
    query.author_types = {"bot"};
    EXPECT_EQ(query.to_query_string(),
              "content=a%20b%26c&author_id=1&author_id=2&mentions=3&has=link&max_id=9&pinned=false&author_type=bot&"
              "sort_by=timestamp&sort_order=desc&offset=0");
    EXPECT_EQ(percent_encode("\xc3\xa9-._~"), "%C3%A9-._~");
}

TEST(Builders, InviteCodes) {
    EXPECT_EQ(invite_code("  https://discord.gg/Ab-12/?event=1#x "), "Ab-12");
    EXPECT_EQ(invite_code("Ab-12"), "Ab-12");
    for (std::string text : {std::string("a b"), std::string(), std::string(65, 'a'), std::string("https://discord.gg/")}) {
        EXPECT_EQ(invite_code(text), std::nullopt) << text;
    }
}

TEST(Builders, ContextAndCaptchaHeaders) {
    Header context = context_header("Add Friend");
    EXPECT_EQ(context.name, "X-Context-Properties");
    EXPECT_EQ(util::base64_decode(context.value), R"({"location":"Add Friend"})");
    EXPECT_TRUE(captcha_headers(std::nullopt).empty());
    auto headers = captcha_headers(CaptchaSolution{"key", std::nullopt, "session"});
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].name, "X-Captcha-Key");
    EXPECT_EQ(headers[1].name, "X-Captcha-Session-Id");
}

class Calls : public discord::http::testing::FakeServiceTest {};

TEST_F(Calls, SingleAttemptHandsBackEveryStatus) {
    server.script("POST", "/api/v9/auth/mfa/totp",
                  {HttpReply::json(429, R"({"retry_after": 5})"), HttpReply::json(400, "not json"),
                   HttpReply::json(401, R"({"message": "401: Unauthorized", "code": 0})")});
    http.arm(true);
    auto limited = run(http.request_with_headers("POST", "/auth/mfa/totp", boost::json::value{{"code", "1"}}, {}));
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->first, 429);
    EXPECT_EQ(limited->second, boost::json::parse(R"({"message": "You are being rate limited."})"));
    EXPECT_TRUE(clock->sleeps().empty());  // neither waited nor retried

    // The route's block is not waited for here either.
    auto invalid = run(http.request_with_headers("POST", "/auth/mfa/totp", std::nullopt, {{"X-A", "1"}}));
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->first, 400);
    EXPECT_TRUE(invalid->second.is_null());
    EXPECT_EQ(server.requests()[1].header("x-a"), "1");
    EXPECT_EQ(server.requests()[1].header("content-length"), "0");

    auto refused = run(http.request_with_headers("POST", "/auth/mfa/totp", std::nullopt, {}));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->first, 401);
    EXPECT_TRUE(http.refused());
    auto after = run(http.request_with_headers("POST", "/auth/mfa/totp", std::nullopt, {}));
    ASSERT_FALSE(after);
    EXPECT_EQ(*after.error().api(), refused_login_error());
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(Calls, FriendRequestAndDirectMessage) {
    server.on("PUT", "/api/v9/users/@me/relationships/5", [](const HttpRequestSeen&) { return HttpReply::empty(204); });
    server.on("POST", "/api/v9/users/@me/channels",
              [](const HttpRequestSeen&) { return HttpReply::json(200, R"({"id": "77"})"); });
    ASSERT_TRUE(run(http.relationship_request("Add Friend", Id(5), std::nullopt, true)));
    auto seen = server.requests().at(0);
    EXPECT_EQ(seen.body, R"({"confirm_stranger_request":true})");
    EXPECT_TRUE(seen.header("x-context-properties"));
    EXPECT_FALSE(seen.header("x-captcha-key"));

    auto dm = run(http.open_dm(Id(123456789012345678)));
    ASSERT_TRUE(dm);
    EXPECT_EQ(server.requests().at(1).body, R"({"recipients":["123456789012345678"]})");
}

TEST_F(Calls, MessageWithFilesIsPostedWithoutCaptchaHeaders) {
    server.on("POST", "/api/v9/channels/3/attachments", [&](const HttpRequestSeen&) {
        return HttpReply::json(200, R"({"attachments": [{"upload_url": ")" + server.base_url() +
                                        R"(/upload/0", "upload_filename": "stored/a.txt"}]})");
    });
    server.on("PUT", "/upload/0", [](const HttpRequestSeen&) { return HttpReply{}; });
    server.on("POST", "/api/v9/channels/3/messages", [](const HttpRequestSeen&) {
        return HttpReply::json(200, R"({"id": "10", "channel_id": "3", "content": "hi",
            "author": {"id": "1", "username": "ana"}, "timestamp": "2024-01-01T00:00:00+00:00"})");
    });
    discord::model::MessageSend message;
    message.content = "hi";
    message.nonce = "n1";
    message.channel_id = Id(3);
    message.captcha = CaptchaSolution{"key", std::nullopt, std::nullopt};
    auto bytes = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{'a', 'b'});
    message.uploads.push_back({"a.txt", {discord::model::UploadSource::Bytes{bytes}}});

    auto sent = run(http.send_message(std::move(message)));
    ASSERT_TRUE(sent && *sent) << (sent ? "no message" : sent.error().text());
    EXPECT_EQ((*sent)->id, Id(10));
    auto post = server.requests().at(2);
    EXPECT_FALSE(post.header("x-captcha-key"));
    // The message body's keys in order, "attachments" among them.
    EXPECT_EQ(post.body, R"({"attachments":[{"filename":"a.txt","id":"0","uploaded_filename":"stored/a.txt"}],)"
                         R"("content":"hi","nonce":"n1","tts":false})");
}

TEST_F(Calls, AnswersReadIntoRecords) {
    server.on("GET", "/api/v9/users/@me/settings-proto/1",
              [](const HttpRequestSeen&) { return HttpReply::json(200, R"({"settings": "not base64!"})"); });
    EXPECT_EQ(run(http.settings_proto()).error().text(), "couldn't decode Discord settings");

    server.on("GET", "/api/v9/users/@me/virtual-currency/balance",
              [](const HttpRequestSeen&) { return HttpReply::json(200, R"({"balance": -5})"); });
    EXPECT_EQ(run(http.virtual_currency_balance()), 0u);

    server.on("GET", "/api/v9/users/7/profile", [](const HttpRequestSeen&) {
        return HttpReply::json(200, R"({"user": {"id": "7", "username": "bo"}})");
    });
    auto profile = run(http.user_profile(Id(7), Id(8)));
    ASSERT_TRUE(profile) << profile.error().text();
    EXPECT_EQ(profile->user.id, Id(7));
    EXPECT_TRUE(server.requests().back().target.ends_with("with_mutual_friends_count=true&guild_id=8"));

    server.on("GET", "/api/v9/quests/@me", [](const HttpRequestSeen&) { return HttpReply::json(200, "5"); });
    EXPECT_FALSE(run(http.quests()));
}

}  // namespace
