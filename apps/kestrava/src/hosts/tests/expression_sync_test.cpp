/*
 * Drives the emoji frecency sync against a fake port with its own clock, canned answers and a
 * count of the requests started under each key. A frame records new reaction uses, takes finished
 * answers and starts the requests that are due. Uses wait in the sync state until they are sent,
 * and an out-of-date reply or a failed favourite change leads to another fetch.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "hosts/expression_sync.hpp"
#include "picker/tests/fake_frecency_host.hpp"

namespace kestrava::hosts {
namespace {

using namespace std::chrono_literals;

using FakePort = ui::emoji_frecency::fakes::FakeFrecencyHost;

// Starts with empty cached settings, so a use can be counted locally before any fetch has
// answered.
struct ExpressionSyncHost : ::testing::Test {
    ExpressionSync sync;
    FakePort port;
    ExpressionSyncHost() { sync.state.frecency.emplace(); }
    // Returns true when the frame recorded a use or took an answer, and false when it had nothing
    // to do.
    bool frame(const std::vector<std::string>& reactions = {}) { return run_expression_sync(sync, port, reactions); }
};

TEST_F(ExpressionSyncHost, FetchIsSpacedBy120SecondsUnlessForcedAndNeverWhileBusyOrInDemo) {
    const auto refresh = [&](bool now) { ui::emoji_frecency::refresh_frecency(sync.state, port, now); };
    refresh(false);
    EXPECT_EQ(port.count("expr:frecency"), 1u);
    // One second short of the spacing, so the unforced refresh starts nothing.
    port.clock += 119s;
    refresh(false);
    EXPECT_EQ(port.count("expr:frecency"), 1u);
    refresh(true);
    EXPECT_EQ(port.count("expr:frecency"), 2u) << "forced past the spacing";

    // A running favourite change holds back even a forced refresh.
    port.flying = {"expr:fav"};
    refresh(true);
    EXPECT_EQ(port.count("expr:frecency"), 2u) << "not while a favourite change runs";
    port.flying.clear();
    port.demo_mode = true;
    refresh(true);
    EXPECT_EQ(port.count("expr:frecency"), 2u) << "never in demo mode";
}

TEST_F(ExpressionSyncHost, ReactionUsesGoOutThirtySecondsLaterAndOutOfDateRefetchesAtOnce) {
    EXPECT_TRUE(frame({"42", "thumbsup"}));
    ASSERT_EQ(sync.state.pending_uses.size(), 2u);
    EXPECT_TRUE(sync.state.pending_uses[0].is_reaction);
    EXPECT_EQ(sync.state.frecency->reaction_uses.at("42").total, 1u);
    EXPECT_EQ(port.count("expr:frecency"), 1u) << "recording asks for fresh settings";
    // A number where settings are expected can't be decoded; the cached copy must survive that.
    port.answers.insert_or_assign("expr:frecency", boost::json::object{{"settings", 5}});
    EXPECT_TRUE(frame()) << "an undecodable fetch answer was still taken";
    EXPECT_TRUE(sync.state.frecency.has_value()) << "and the cached settings stay";

    // Uses wait 30 s from recording: at 29 s nothing goes out, one second later both go in a
    // single request.
    port.clock += 29s;
    EXPECT_FALSE(frame());
    EXPECT_EQ(port.count("expr:emoji-sync"), 0u);
    port.clock += 1s;
    frame();
    ASSERT_EQ(port.count("expr:emoji-sync"), 1u);
    EXPECT_TRUE(port.started.back().patch);

    // An out-of-date reply means the uses weren't stored, so both stay pending, and the fetch goes
    // out only 30 s after the previous one.
    port.answers.insert_or_assign("expr:emoji-sync", boost::json::object{{"out_of_date", true}});
    frame();
    EXPECT_EQ(port.count("expr:frecency"), 2u) << "refetched within the 120 s spacing";
    EXPECT_EQ(sync.state.pending_uses.size(), 2u);
}

TEST_F(ExpressionSyncHost, AFailedFavouriteChangeIsToastedAndRefetched) {
    std::vector<std::string> toasts;
    sync.favourites.error_toast = [&](std::string text) { toasts.push_back(std::move(text)); };
    // The error text of the failed request ends up after the colon in the toast.
    port.answers.insert_or_assign("expr:fav", std::unexpected(std::string("Missing Access")));
    frame();
    EXPECT_EQ(toasts, std::vector<std::string>{"Couldn't update your favourite GIFs: Missing Access"});
    EXPECT_EQ(port.count("expr:frecency"), 1u);
}

}  // namespace
}  // namespace kestrava::hosts
