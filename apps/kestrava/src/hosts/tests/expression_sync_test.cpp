#include <gtest/gtest.h>

#include <map>
#include <set>

#include "hosts/expression_sync.hpp"

namespace kestrava::hosts {
namespace {

using namespace std::chrono_literals;

struct Started {
    std::string key;
    bool patch = false;
};

struct FakePort final : SyncPort {
    Instant clock = Instant{} + 1h;
    std::uint64_t wall = 1'700'000'000'000;
    bool demo_mode = false;
    std::set<std::string, std::less<>> flying;
    std::map<std::string, std::expected<boost::json::value, std::string>, std::less<>> answers;
    std::vector<Started> started;

    Instant now() const override { return clock; }
    std::uint64_t wall_ms() const override { return wall; }
    bool emoji_sync_enabled() const override { return true; }
    bool demo() const override { return demo_mode; }
    bool in_flight(std::string_view key) const override { return flying.contains(key); }
    std::optional<std::expected<boost::json::value, std::string>> take_result(std::string_view key) override {
        const auto it = answers.find(key);
        if (it == answers.end()) return std::nullopt;
        auto answer = std::move(it->second);
        answers.erase(it);
        flying.erase(std::string(key));
        return answer;
    }
    void start(std::string_view key, std::string_view path, std::optional<boost::json::value> body) override {
        EXPECT_EQ(path, "/users/@me/settings-proto/2");
        flying.emplace(key);
        started.push_back({std::string(key), body.has_value()});
    }
    std::size_t count(std::string_view key) const {
        return static_cast<std::size_t>(std::ranges::count(started, key, &Started::key));
    }
};

struct ExpressionSyncHost : ::testing::Test {
    ExpressionSync sync;
    FakePort port;
    ExpressionSyncHost() { sync.state.frecency.emplace(); }
    bool frame(const std::vector<std::string>& reactions = {}) { return run_expression_sync(sync, port, reactions); }
};

TEST_F(ExpressionSyncHost, FetchIsSpacedBy120SecondsUnlessForcedAndNeverWhileBusyOrInDemo) {
    SyncHost host(sync, port);
    host.refresh_frecency(false);
    EXPECT_EQ(port.count("expr:frecency"), 1u);
    port.flying.clear();
    port.clock += 119s;
    host.refresh_frecency(false);
    EXPECT_EQ(port.count("expr:frecency"), 1u);
    host.refresh_frecency(true);
    EXPECT_EQ(port.count("expr:frecency"), 2u) << "forced past the spacing";

    port.flying = {"expr:fav"};
    host.refresh_frecency(true);
    EXPECT_EQ(port.count("expr:frecency"), 2u) << "not while a favourite change runs";
    port.flying.clear();
    port.demo_mode = true;
    host.refresh_frecency(true);
    EXPECT_EQ(port.count("expr:frecency"), 2u) << "never in demo mode";
}

TEST_F(ExpressionSyncHost, ReactionUsesGoOutThirtySecondsLaterAndOutOfDateRefetchesAtOnce) {
    EXPECT_TRUE(frame({"42", "thumbsup"}));
    ASSERT_EQ(sync.state.pending_uses.size(), 2u);
    EXPECT_TRUE(sync.state.pending_uses[0].is_reaction);
    EXPECT_EQ(sync.state.frecency->reaction_uses.at("42").total, 1u);
    EXPECT_EQ(port.count("expr:frecency"), 1u) << "recording asks for fresh settings";
    port.answers.insert_or_assign("expr:frecency", boost::json::object{{"settings", 5}});
    EXPECT_TRUE(frame()) << "an undecodable fetch answer was still taken";
    EXPECT_TRUE(sync.state.frecency.has_value()) << "and the cached settings stay";

    port.clock += 29s;
    EXPECT_FALSE(frame());
    EXPECT_EQ(port.count("expr:emoji-sync"), 0u);
    port.clock += 1s;
    frame();
    ASSERT_EQ(port.count("expr:emoji-sync"), 1u);
    EXPECT_TRUE(port.started.back().patch);

    port.answers.insert_or_assign("expr:emoji-sync", boost::json::object{{"out_of_date", true}});
    frame();
    EXPECT_EQ(port.count("expr:frecency"), 2u) << "refetched within the 120 s spacing";
    EXPECT_EQ(sync.state.pending_uses.size(), 2u);
}

TEST_F(ExpressionSyncHost, AFailedFavouriteChangeIsToastedAndRefetched) {
    std::vector<std::string> toasts;
    sync.favourites.error_toast = [&](std::string text) { toasts.push_back(std::move(text)); };
    port.answers.insert_or_assign("expr:fav", std::unexpected(std::string("Missing Access")));
    frame();
    EXPECT_EQ(toasts, std::vector<std::string>{"Couldn't update your favourite GIFs: Missing Access"});
    EXPECT_EQ(port.count("expr:frecency"), 1u);
}

}  // namespace
}  // namespace kestrava::hosts
