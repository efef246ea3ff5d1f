// The App's side of Rich Presence: each connection's activity is kept, the
// list goes to the backend only when it changed and at a steady rate, and
// READY hands the user record to the socket's server.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app_harness.hpp"
#include "sent_commands.hpp"
#include "util/json_text.hpp"

namespace {

namespace json = boost::json;
namespace rpc_backend = kestrava::backend;
using namespace std::chrono_literals;

class AppRichPresence : public kestrava::testing::AppHarness {
protected:
    // Plays a program reporting its activity as JSON text. A missing activity means that the
    // program cleared it while its connection stays open, which is not the same as end().
    void set(std::uint64_t connection, std::string client, std::optional<std::string> activity) {
        deliver({rpc_backend::Event::RpcActivity{
            .connection = connection,
            .change = rpc_backend::Event::RpcActivity::Activity{std::move(client),
                                                   activity ? std::optional(json::parse(*activity)) : std::nullopt}}});
    }
    void end(std::uint64_t connection) {
        deliver({rpc_backend::Event::RpcActivity{.connection = connection, .change = rpc_backend::Event::RpcActivity::Ended{}}});
    }
    // The lists sent since the last call, each as "id:details" entries.
    std::vector<std::vector<std::string>> published() {
        std::vector<std::vector<std::string>> lists;
        // Each SetActivity command becomes one list, so the number of lists is the number of
        // sends. An activity without a text "details" makes at() or as_string() throw and fails
        // the test.
        for (const auto& set : kestrava::testing::commands_of<rpc_backend::Command::SetActivity>(sent())) {
            auto& list = lists.emplace_back();
            for (const auto& [id, activity] : set.activities)
                list.push_back(id.to_string() + ":" + std::string(activity.at("details").as_string()));
        }
        return lists;
    }
};

using PublishedLists = std::vector<std::vector<std::string>>;

TEST_F(AppRichPresence, EachConnectionKeepsItsOwnActivityUntilItEnds) {
    start();
    // Drops what the start sent, so the first published() sees the test's own changes.
    sent();
    set(1, "11", R"({"details":"a"})");
    EXPECT_EQ(published(), (PublishedLists{{"11:a"}}));
    // Moves past the two-second interval; without this the next change would be held back and
    // published() would come out empty.
    now_ += 2s;
    set(2, "22", R"({"details":"b"})");
    EXPECT_EQ(published(), (PublishedLists{{"11:a", "22:b"}}));
    now_ += 2s;
    end(1);
    EXPECT_EQ(published(), (PublishedLists{{"22:b"}})) << "only the ended program's activity goes";
    now_ += 2s;
    set(2, "22", std::nullopt);
    // One empty list was sent, which is how the last activity is cleared. No list at all, as in
    // the final check, means nothing was sent.
    EXPECT_EQ(published(), (PublishedLists{{}}));
    now_ += 2s;
    // Connection 2 had already cleared its activity, so its end leaves the list as it was.
    end(2);
    EXPECT_EQ(published(), PublishedLists{}) << "no change, nothing sent";
}

TEST_F(AppRichPresence, RapidChangesAreCoalescedAndTheLatestWins) {
    start();
    sent();
    set(1, "11", R"({"details":"first"})");
    EXPECT_EQ(published(), (PublishedLists{{"11:first"}}));
    // Fifty changes while the clock stands still. The raw text stops after "busy", then the number
    // and the closing quote and brace are added, so the last one reads "busy49".
    for (int n = 0; n < 50; ++n) set(1, "11", R"({"details":"busy)" + std::to_string(n) + "\"}");
    EXPECT_EQ(published(), PublishedLists{}) << "held back within the interval";
    now_ += 1999ms;
    app_->update(host_);
    EXPECT_EQ(published(), PublishedLists{});
    // Exactly 2000 ms after the last send the waiting list goes out. The update alone sends it,
    // with no new activity needed, and the 49 changes in between are never seen.
    now_ += 1ms;
    app_->update(host_);
    EXPECT_EQ(published(), (PublishedLists{{"11:busy49"}}));
    // Well past the interval, so the sameness of the list is the one thing left that can stop a
    // send.
    now_ += 5s;
    set(1, "11", R"({"details":"busy49"})");
    EXPECT_EQ(published(), PublishedLists{}) << "the same list again is not sent";
}

TEST_F(AppRichPresence, ReadyHandsTheUserRecordToTheServer) {
    start();
    sent();
    // The event is put into the sink here and taken up by the update that follows.
    sink_->send({rpc_backend::Event::Gateway{{kestrava::backend::GatewayEvent::Dispatch{
        "READY", json::parse(R"({"v": 9, "guilds": [], "user": {"id": "7", "username": "me", "global_name": "Me",
                                  "avatar": null, "premium_type": 2}})")}}}});
    app_->update(host_);
    auto users = kestrava::testing::commands_of<rpc_backend::Command::SetRpcUser>(sent());
    ASSERT_EQ(users.size(), 1u);
    // Sorted keys give one fixed text to compare. The record also carries "bot", "discriminator"
    // and "flags", which READY left out and which are filled in with false, "0" and 0.
    EXPECT_EQ(util::json::to_text(users[0].user, {.sort_keys = true}),
              R"({"avatar":null,"bot":false,"discriminator":"0","flags":0,"global_name":"Me","id":"7",)"
              R"("premium_type":2,"username":"me"})");
}

}  // namespace
