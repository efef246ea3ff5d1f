#include <gtest/gtest.h>

#include <boost/json/value.hpp>

#include "discord/http/guard.hpp"
#include "discord/http/tests/test_runtime.hpp"

namespace {

using namespace discord::guard;
using discord::http::testing::ScopedClock;
using namespace std::chrono_literals;

std::vector<Kind> kinds(const std::vector<Warning>& warnings) {
    std::vector<Kind> out;
    for (const auto& warning : warnings) out.push_back(warning.kind);
    return out;
}

class Guard : public ::testing::Test {
protected:
    void SetUp() override { (void)take(); }

    // Sends a message with `content` to channel `chat`, `gap` after the previous event.
    void message(std::string content, std::string chat = "1") {
        boost::json::value body = {{"content", content}};
        note("POST", "/channels/" + chat + "/messages", &body);
    }

    ScopedClock clock;
};

TEST_F(Guard, BurstOfRequestsWarnsOnceAPerCoolDown) {
    for (int i = 0; i < 39; ++i) note("GET", "/users/@me", nullptr);
    EXPECT_TRUE(take().empty());
    note("GET", "/users/@me", nullptr);
    auto warnings = take();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, Kind::ApiBurst);
    EXPECT_EQ(warnings[0].count, 40u);
    note("GET", "/users/@me", nullptr);
    EXPECT_TRUE(take().empty());

    clock->advance(180s);
    for (int i = 0; i < 40; ++i) note("GET", "/users/@me", nullptr);
    EXPECT_EQ(kinds(take()), std::vector<Kind>{Kind::ApiBurst});
    EXPECT_TRUE(take().empty());
}

TEST_F(Guard, RequestsAreClassified) {
    struct Case {
        const char* method;
        const char* path;
        Kind kind;
        int threshold;
    };
    for (auto c : std::initializer_list<Case>{{"POST", "/channels/1/messages?x=1", Kind::Messages, 6},
                                              {"PUT", "/channels/1/messages/2/reactions/x/@me", Kind::Reactions, 15},
                                              {"DELETE", "/channels/1/messages/2", Kind::Deletes, 10},
                                              {"PUT", "/users/@me/relationships/5", Kind::FriendList, 5},
                                              {"POST", "/users/@me/channels", Kind::NewDms, 5},
                                              {"POST", "/invites/abc", Kind::Joins, 3},
                                              {"POST", "/guilds", Kind::Creates, 3}}) {
        clock->advance(2h);
        for (int i = 0; i < c.threshold; ++i) note(c.method, c.path, nullptr);
        auto got = kinds(take());
        EXPECT_NE(std::find(got.begin(), got.end(), c.kind), got.end()) << c.path;
    }
    for (auto [method, path] : std::initializer_list<std::pair<const char*, const char*>>{
             {"POST", "/channels/1/messages/bulk-delete"}, {"GET", "/channels/1/messages"},
             {"PATCH", "/users/@me/relationships/5"}}) {
        clock->advance(2h);
        for (int i = 0; i < 20; ++i) note(method, path, nullptr);
        EXPECT_TRUE(take().empty()) << method << path;
    }
}

TEST_F(Guard, MentionsCountDistinctUsersOrEveryone) {
    EXPECT_EQ(mention_ids("<@1> <@!2> <@3> <@4> <@4> <@&5>"), (std::vector<std::string>{"1", "2", "3", "4"}));
    message("<@1> <@!2> <@3> <@4> <@4> <@&5>");
    message("<@1> <@!2> <@3> <@4> <@4> <@&5>", "2");
    EXPECT_TRUE(take().empty());
    message("<@1> <@!2> <@3> <@4> <@6>");
    message("Hello @here", "3");
    auto warnings = take();
    ASSERT_EQ(kinds(warnings), std::vector<Kind>{Kind::Mentions});
    EXPECT_EQ(warnings[0].count, 2u);
    EXPECT_EQ(warnings[0].mass_mention, 5u);
}

TEST_F(Guard, SameTextAndInviteLinks) {
    message("hi", "1");
    clock->advance(11s);
    message(" HI ", "2");
    clock->advance(11s);
    message("Hi", "3");
    EXPECT_EQ(kinds(take()), std::vector<Kind>{Kind::SameMessage});
    message("hi", "4");
    EXPECT_TRUE(take().empty());

    clock->advance(1h);
    for (int i = 0; i < 3; ++i) {
        message("join https://discord.gg/abc " + std::to_string(i), "9");
        clock->advance(11s);
    }
    EXPECT_TRUE(take().empty());
    message("JOIN DISCORD.GG/ABC", "10");
    clock->advance(11s);
    message("see discord.com/invite/x", "11");
    EXPECT_EQ(kinds(take()), std::vector<Kind>{Kind::InviteLinks});
}

TEST_F(Guard, BlankMessagesAndUploadsRunNoMessageCheck) {
    for (int i = 0; i < 5; ++i) message(" \n ", std::to_string(i));
    note("POST", "/channels/1/messages", nullptr);
    EXPECT_EQ(kinds(take()), std::vector<Kind>{Kind::Messages});
}

TEST_F(Guard, TooManyRequestsAnswers) {
    rate_limited();
    rate_limited();
    auto warnings = take();
    ASSERT_EQ(kinds(warnings), std::vector<Kind>{Kind::RateLimited});
    EXPECT_EQ(warnings[0].count, 2u);
}

}  // namespace
