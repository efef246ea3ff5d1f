// Linking accounts: encodings and paths, handles, the tile grid, the bounded
// authorize states and the callback, domain answers and the cached list.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "connections/linking.hpp"

namespace kestrava::connections {
namespace {

namespace json = boost::json;
using Clock = PendingStates::Clock;

TEST(ConnectionsLinking, FormUrlencodeAndPaths) {
    EXPECT_EQ(form_urlencode("a b/c+d*-._~é"), "a+b%2Fc%2Bd*-._%7E%C3%A9");
    EXPECT_EQ(account_path("spotify", "id with/slash"), "/users/@me/connections/spotify/id+with%2Fslash");
    const auto bluesky = authorize_request("bluesky", "a b.bsky.social");
    EXPECT_EQ(bluesky.key, "conn:auth:bluesky");
    EXPECT_EQ(bluesky.path, "/connections/bluesky/authorize?handle=a+b.bsky.social");
    EXPECT_EQ(authorize_request("github", std::nullopt).path, "/connections/github/authorize");
    EXPECT_EQ(app_id_query(),
              "/applications/public?application_ids=1443033465766281327&application_ids=1356665549089800303");
}

TEST(ConnectionsLinking, HandlesThatLookRight) {
    const std::pair<const char*, bool> cases[] = {
        {"  alice.bsky.social  ", true}, {"a.bc", true},  {"a.é€", true},    {"nodot", false},
        {".bc", false},                  {"a.b", false},  {"a.b@c", false},  {"a@b.cd", true},
        {"", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(looks_like_handle(text), ok) << text;
}

TEST(ConnectionsLinking, TileGrid) {
    const auto wide = tile_grid(1136);
    EXPECT_EQ(wide.columns, 22u);
    EXPECT_EQ(wide.rows, 1u);
    EXPECT_FLOAT_EQ(wide.height, 44);
    const auto narrow = tile_grid(20);
    EXPECT_EQ(narrow.columns, 1u);
    EXPECT_EQ(narrow.rows, 22u);
    EXPECT_FLOAT_EQ(narrow.height, 1157);
    EXPECT_EQ(tile_grid(500).columns, 9u);
}

TEST(ConnectionsLinking, QueryValueIsFormDecoded) {
    EXPECT_EQ(query_value("https://x.example/auth?client=1&state=a%20b+c&state=second", "state"), "a b c");
    EXPECT_EQ(query_value("https://x.example/auth?client=1", "state"), std::nullopt);
    EXPECT_EQ(query_value("https://x.example/auth?state=", "state"), "");
}

TEST(ConnectionsLinking, PendingStatesAreBoundedInNumberAndAge) {
    PendingStates states;
    const auto t0 = Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 40; ++i) states.insert("s" + std::to_string(i), t0);
    EXPECT_EQ(states.size(), PendingStates::kMax);
    EXPECT_FALSE(states.consume("s7", t0)) << "the oldest were dropped";
    EXPECT_TRUE(states.consume("s8", t0));
    EXPECT_FALSE(states.consume("s8", t0)) << "consumed once";
    EXPECT_TRUE(states.consume("s9", t0 + std::chrono::minutes(29)));
    EXPECT_FALSE(states.consume("s10", t0 + std::chrono::minutes(30))) << "stale after 30 minutes";
    EXPECT_EQ(states.size(), 0u);
}

TEST(ConnectionsLinking, CallbackOnlyForAStateOpenedHere) {
    PendingStates states;
    const auto now = Clock::time_point{} + std::chrono::hours(1);
    for (const char* s : {"fb", "gh", "odd", "contacts"}) states.insert(s, now);
    const auto request = [&](const char* text) { return callback_request(json::parse(text), states, now); };

    const auto fb = request(R"({"provider": "facebook", "state": "fb", "code": "c1"})");
    ASSERT_TRUE(fb);
    EXPECT_EQ(fb->path, "/connections/facebook/callback");
    EXPECT_EQ(json::serialize(fb->body),
              R"({"code":"c1","state":"fb","openid_params":null,"insecure":false,"friend_sync":true})");
    EXPECT_FALSE(request(R"({"provider": "facebook", "state": "fb", "code": "c1"})")) << "a state is consumed once";

    const auto gh = request(R"({"provider": "github", "state": "gh", "openid_params": {"a": 1}})");
    ASSERT_TRUE(gh);
    EXPECT_EQ(json::serialize(gh->body),
              R"({"code":null,"state":"gh","openid_params":{"a":1},"insecure":false,"friend_sync":false})");
    EXPECT_TRUE(request(R"({"provider": "contacts", "state": "contacts"})")->body.at("friend_sync").as_bool());

    EXPECT_FALSE(request(R"({"provider": "../x", "state": "odd"})"));
    EXPECT_FALSE(request(R"({"provider": "github", "state": "odd"})")) << "the odd provider consumed its state";
    EXPECT_FALSE(request(R"({"provider": "github", "state": "never-opened"})"));
    EXPECT_FALSE(request(R"([1, 2])"));
    EXPECT_FALSE(request(R"({"provider": 5, "state": "gh"})"));
}

std::string general(const json::value& body) { return "general: " + json::serialize(body); }

TEST(ConnectionsLinking, DomainAnswers) {
    using Kind = DomainOutcome::Kind;
    struct Case {
        const char* answer;
        bool has_proof;
        Kind kind;
        std::string text;
    };
    const Case cases[] = {
        {R"({"status": 204, "body": null})", false, Kind::verified, ""},
        {R"({"status": 400, "body": {"proof": "dh=abc"}})", false, Kind::proof, "dh=abc"},
        {R"({"status": 400, "body": {"proof": "dh=abc", "errors": {"domain": {"_errors": [{"message": "Not yet"}]}}}})",
         true, Kind::error, "Not yet"},
        {R"({"status": 400, "body": {"proof": "dh=abc"}})", true, Kind::error, R"(general: {"proof":"dh=abc"})"},
        {R"({"status": 500, "body": {"message": "boom"}})", false, Kind::error, R"(general: {"message":"boom"})"},
    };
    for (const auto& c : cases) {
        const auto outcome = domain_outcome(json::parse(c.answer), c.has_proof, general);
        EXPECT_EQ(outcome.kind, c.kind) << c.answer;
        EXPECT_EQ(outcome.text, c.text) << c.answer;
    }
    EXPECT_EQ(normalised_domain("  Example.COM//  "), "example.com");
    EXPECT_EQ(normalised_domain(" // "), "");
}

TEST(ConnectionsLinking, SignInNeedsAnHttpsUrl) {
    EXPECT_EQ(sign_in_url(json::parse(R"({"url": "https://a.example/x?state=1"})")), "https://a.example/x?state=1");
    for (const char* bad : {R"({"url": "http://a.example"})", R"({"url": 5})", R"({"url": "https:/"})", R"([])"})
        EXPECT_FALSE(sign_in_url(json::parse(bad))) << bad;
}

TEST(ConnectionsLinking, CachedListChangesInPlace) {
    auto list = json::parse(R"([{"type": "github", "id": "1", "visibility": 1},
                                {"type": "steam", "id": "1"}, "odd", {"type": "github", "id": "2"}])");
    apply_change(list, "github", "1", json::parse(R"({"visibility": 0, "show_activity": true})"));
    EXPECT_EQ(list.at(0).at("visibility").as_int64(), 0);
    EXPECT_TRUE(list.at(0).at("show_activity").as_bool());
    EXPECT_FALSE(list.at(1).as_object().contains("visibility"));
    remove_account(list, "github", "1");
    EXPECT_EQ(json::serialize(list), R"([{"type":"steam","id":"1"},"odd",{"type":"github","id":"2"}])");
}

}  // namespace
}  // namespace kestrava::connections
