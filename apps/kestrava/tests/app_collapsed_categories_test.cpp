// Collapsed categories and server-setting patches on a clock the test moves.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app_harness.hpp"

namespace {

using namespace std::chrono_literals;
namespace backend = kestrava::backend;
using backend::Command;
using discord::model::Channel;
using discord::model::Id;
using kestrava::App;

// The tests collapse categories through App, move the time forward with after() and read which
// server-setting patches App has queued. start() comes first in each test, since it builds the app
// and gives it categories in two servers. after() adds to the clock and then runs one update,
// which is where a deadline that has passed takes effect. Reading the patches also empties the
// queue, so a later check sees just what was sent since the one before.
class Collapsed : public kestrava::testing::AppHarness {
public:
    void start(bool demo = false) {
        kestrava::AppOptions options;
        options.demo = demo;
        // The clock returns to zero, so the time in a test is the sum of its after() steps.
        now_ = {};
        AppHarness::start(std::move(options));
        // Categories 20..22 in server 1, 30 in server 2.
        for (const auto& [id, guild] : {std::pair{20, 1}, {21, 1}, {22, 1}, {30, 2}}) {
            Channel category;
            category.id = Id(id);
            category.guild_id = Id(guild);
            // The store is what ties a category to its server. An id without an entry here, such
            // as 99, can be collapsed but has no server to be sent under.
            app_->store().channels.emplace(category.id, category);
        }
        // Drains whatever startup queued, so the first check in a test counts only what that test
        // caused.
        sent_patches();
    }
    // The server-setting patches sent so far; other commands are dropped.
    std::vector<boost::json::value> sent_patches() {
        std::vector<boost::json::value> out;
        for (auto& c : sent())
            if (auto* save = std::get_if<Command::SaveGuildSetting>(&c.value)) out.push_back(save->settings);
        return out;
    }
    void after(std::chrono::milliseconds step) {
        now_ += step;
        app_->update(host_);
    }
};

TEST_F(Collapsed, ABurstOfCollapsesGoesOutOnce15SecondsAfterTheLast) {
    start();
    app_->collapse_category(Id(20));
    after(4s);
    app_->collapse_category(Id(21));
    after(5s);
    app_->collapse_category(Id(30));
    // The collapses fall at 0, 4 and 9 s, so the flush is due at 24 s. This step stops at 23.999 s
    // and the next one reaches it. Were the wait not restarted by each collapse, the patch would
    // already be out at 15 s.
    after(14999ms);
    EXPECT_TRUE(sent_patches().empty());
    after(1ms);
    const auto patches = sent_patches();
    ASSERT_EQ(patches.size(), 1u);
    // One command covers both servers, with each category under the server that owns it.
    EXPECT_EQ(patches[0], boost::json::parse(R"({
        "1": {"channel_overrides": {"20": {"collapsed": true}, "21": {"collapsed": true}}},
        "2": {"channel_overrides": {"30": {"collapsed": true}}}})"));
    after(30s);
    EXPECT_TRUE(sent_patches().empty());
}

TEST_F(Collapsed, UndoneBeforeTheFlushSendsNothingAndUnknownCategoriesStayLocal) {
    start();
    app_->collapse_category(Id(20));
    app_->set_category_collapsed(Id(20), false);
    app_->collapse_category(Id(99));  // not in the store
    // One second past the 15 s wait, so a change still pending would have been sent by now.
    after(16s);
    EXPECT_TRUE(sent_patches().empty());
    EXPECT_TRUE(app_->nav_panels().collapsed_categories.collapsed(Id(99)));
}

TEST_F(Collapsed, AServerSettingTakesThePendingCollapsesAlong) {
    start();
    app_->collapse_category(Id(21));
    app_->save_guild_setting(Id(1), boost::json::parse(R"({"message_notifications": 1})"));
    // The clock has not moved since the collapse: saving a setting sends at once and merges the
    // waiting collapse into the same server's object.
    const auto patches = sent_patches();
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0], boost::json::parse(
                              R"({"1": {"message_notifications": 1, "channel_overrides": {"21": {"collapsed": true}}}})"));
    after(20s);
    EXPECT_TRUE(sent_patches().empty()) << "the deadline went with the send";
}

TEST_F(Collapsed, SettingsFromTheServiceReplaceTheirServersAndAreNotSentBack) {
    start();
    app_->collapse_category(Id(21));
    app_->collapse_category(Id(30));
    app_->collapse_category(Id(99));
    // Category 22 has no "collapsed" field, which counts as not collapsed, so it stays out of the
    // set.
    const auto update = boost::json::parse(
        R"({"guild_id": "1", "channel_overrides": [{"channel_id": "20", "collapsed": true}, {"channel_id": 22}]})");
    app_->sync_collapsed_categories({&update, 1}, false);
    const auto& set = app_->nav_panels().collapsed_categories.all();
    EXPECT_EQ(set, (std::set<Id>{Id(20), Id(30), Id(99)})) << "21 replaced by 20; server 2 and unknown ids kept";

    const auto ready = boost::json::parse(R"([{"guild_id": 2, "channel_overrides": []}])");
    // With true the list is the whole truth: server 1 is not in it, yet its 20 goes as well. 99
    // survives because it belongs to no known server.
    app_->sync_collapsed_categories({&ready.as_array()[0], 1}, true);
    EXPECT_EQ(app_->nav_panels().collapsed_categories.all(), (std::set<Id>{Id(99)})) << "a full sync clears every known server";
    // Both 21 and 30 were waiting to be sent. Outlasting the 15 s wait shows that the syncs
    // dropped them from the pending changes too.
    after(20s);
    EXPECT_TRUE(sent_patches().empty());
}

TEST_F(Collapsed, ReadyReplacesTheSetAndSendsNothingBack) {
    start();
    app_->collapse_category(Id(21));  // pending, then replaced by the service's view
    sink_->send({backend::Event::Gateway{{backend::GatewayEvent::Dispatch{"READY", boost::json::parse(R"({
        "v": 9, "user": {"id": "7", "username": "me"},
        "guilds": [{"id": "1", "name": "g", "channels": [{"id": "20", "type": 4, "name": "a"},
                                                         {"id": "21", "type": 4, "name": "b"}]}],
        "user_guild_settings": {"entries": [
            {"guild_id": "1", "channel_overrides": [{"channel_id": "20", "collapsed": true}]}]}})")}}}});
    // Runs an update to take in the queued event without moving the clock, so the collapse of 21
    // cannot reach its deadline first.
    after(0s);
    EXPECT_EQ(app_->nav_panels().collapsed_categories.all(), (std::set<Id>{Id(20)}));
    after(20s);
    EXPECT_TRUE(sent_patches().empty());
}

TEST_F(Collapsed, TheDemoWorldCollapsesWithoutADeadline) {
    start(true);
    app_->collapse_category(Id(20));
    EXPECT_TRUE(app_->nav_panels().collapsed_categories.collapsed(Id(20)));
    EXPECT_FALSE(app_->nav_panels().collapsed_categories.deadline());
}

}  // namespace
