// Multipart form uploads through the request core, against the fake service.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "discord/http/http.hpp"
#include "discord/http/server_base.hpp"
#include "discord/http/tests/multipart_reader.hpp"
#include "discord/http/tests/fake_service_test.hpp"
#include "discord/http/tests/test_runtime.hpp"
#include "support/fake_service/http_server.hpp"

namespace {

using namespace discord::http;
using discord::http::testing::run;
using discord::http::testing::ScopedClock;
using test_support::HttpReply;
using test_support::HttpRequestSeen;

const std::string kPath = "/guilds/1/emojis";
const std::string kRoute = "/api/v9/guilds/1/emojis";

// Two text fields and a file whose bytes include NUL, CR LF and a fake delimiter.
Form sample_form() {
    return {{"name", "party", std::nullopt, std::nullopt},
            {"roles", "a b", std::nullopt, std::nullopt},
            {"file", std::string("\x89PNG\0\r\n--x\r\n", 12), "party.png", "image/png"}};
}

class FormUpload : public discord::http::testing::FakeServiceTest {};

TEST_F(FormUpload, SendsTheFieldsInOrderThenTheFileUnderItsBoundary) {
    server.on("POST", kRoute, [](const HttpRequestSeen&) { return HttpReply::json(201, R"({"id":"9"})"); });
    auto result = run(http.post_form(kPath, sample_form()));
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(*result, boost::json::parse(R"({"id":"9"})"));

    ASSERT_EQ(server.requests().size(), 1u);
    const auto seen = server.requests()[0];
    EXPECT_EQ(seen.header("authorization"), "secret-token");
    EXPECT_EQ(seen.header("origin"), "https://discord.com");
    const auto boundary = discord::http::testing::form_boundary(seen.header("content-type").value_or(""));
    ASSERT_TRUE(boundary) << seen.header("content-type").value_or("no content type");
    const auto parts = discord::http::testing::read_form(seen.body, *boundary);
    ASSERT_TRUE(parts) << seen.body;
    ASSERT_EQ(parts->size(), 3u);
    EXPECT_EQ((*parts)[0].disposition, R"(form-data; name="name")");
    EXPECT_EQ((*parts)[0].body, "party");
    EXPECT_FALSE((*parts)[0].content_type);
    EXPECT_EQ((*parts)[1].disposition, R"(form-data; name="roles")");
    EXPECT_EQ((*parts)[1].body, "a b");
    EXPECT_EQ((*parts)[2].disposition, R"(form-data; name="file"; filename="party.png")");
    EXPECT_EQ((*parts)[2].content_type, "image/png");
    EXPECT_EQ((*parts)[2].body, std::string("\x89PNG\0\r\n--x\r\n", 12));
}

TEST_F(FormUpload, EmptyAnswerIsNullAndRefusalsAreApiErrors) {
    server.script("POST", kRoute,
                  {HttpReply::empty(200), HttpReply::json(400, R"({"message":"Invalid Form Body","code":50035})")});
    auto empty = run(http.post_form(kPath, sample_form()));
    ASSERT_TRUE(empty) << empty.error().text();
    EXPECT_TRUE(empty->is_null());

    auto refused = run(http.post_form(kPath, sample_form()));
    ASSERT_FALSE(refused);
    ASSERT_TRUE(refused.error().api());
    EXPECT_EQ(refused.error().api()->status, 400);
    EXPECT_EQ(refused.error().api()->code, 50035u);
    EXPECT_EQ(refused.error().text(), "Discord returned 400: Invalid Form Body");
    EXPECT_EQ(server.requests().size(), 2u) << "a refused form is not sent again";
}

TEST_F(FormUpload, ThreeRateLimitedAnswersEndTheUpload) {
    server.script("POST", kRoute, {HttpReply::json(429, R"({"retry_after": 0.5, "global": false})")});
    auto result = run(http.post_form(kPath, sample_form()));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "rate limited too many times while uploading");
    EXPECT_EQ(server.requests().size(), 3u);
    // Every attempt carries the whole form again.
    const auto last = server.requests()[2];
    const auto boundary = discord::http::testing::form_boundary(last.header("content-type").value_or(""));
    ASSERT_TRUE(boundary);
    const auto parts = discord::http::testing::read_form(last.body, *boundary);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->size(), 3u);
}

TEST_F(FormUpload, FileOnlyFormAndAnonymousClient) {
    server.on("POST", kRoute, [](const HttpRequestSeen&) { return HttpReply::json(200, "{}"); });
    Form only_file{{"file", "GIF89a", "a.gif", "image/gif"}};
    ASSERT_TRUE(run(Http::create(std::nullopt).post_form(kPath, only_file)));
    const auto seen = server.requests().at(0);
    EXPECT_FALSE(seen.header("authorization"));
    const auto parts = discord::http::testing::read_form(
        seen.body, discord::http::testing::form_boundary(seen.header("content-type").value_or("")).value_or("?"));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 1u);
    EXPECT_EQ((*parts)[0].disposition, R"(form-data; name="file"; filename="a.gif")");
}

TEST_F(FormUpload, InvalidContentTypeOrRefusedLoginSendsNothing) {
    Form bad_type{{"file", "x", "x.png", "image/png\r\nX-Injected: 1"}};
    auto invalid = run(http.post_form(kPath, bad_type));
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().text(), "the file's type isn't a valid MIME type");

    server.on("POST", "/api/v9/users/@me", [](const HttpRequestSeen&) {
        return HttpReply::json(401, R"({"message":"401: Unauthorized","code":0})");
    });
    http.arm(true);
    ASSERT_FALSE(run(http.send("POST", "/users/@me", std::nullopt)));
    ASSERT_TRUE(http.refused());
    const size_t before = server.requests().size();
    auto after = run(http.post_form(kPath, sample_form()));
    ASSERT_FALSE(after);
    EXPECT_NE(after.error().text().find("401: Unauthorized"), std::string::npos) << after.error().text();
    EXPECT_EQ(server.requests().size(), before);
}

TEST(MimeType, AcceptsTypesWithParametersAndRefusesTheRest) {
    for (std::string_view good : {"image/png", "application/octet-stream", "text/plain; charset=utf-8",
                                  R"(text/plain;charset="utf 8")", "application/vnd.a+json"})
        EXPECT_TRUE(is_mime_type(good)) << good;
    for (std::string_view bad : {"", "image", "image/", "/png", "image/png;", "image/png; charset",
                                 "image/png\r\nX: 1", "image /png", R"(text/plain; a="b\)", "text/plain; a=\"\x01\""})
        EXPECT_FALSE(is_mime_type(bad)) << bad;
}

}  // namespace
