/*
 * Checks how emoji uses are collected, sent to the service and kept when sending fails, and how
 * the local frequent list is ordered. The sync tests drive a fake host by hand: `use` records,
 * `advance` moves the clock, `frame` runs one sync step, and `answer` or `fail` supplies the
 * reply, which the next `frame` takes in. No test waits in real time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <boost/json/parse.hpp>

#include "persistence/nav_state.hpp"
#include "picker/emoji_frecency.hpp"
#include "picker/tests/fake_frecency_host.hpp"
#include "util/base64.hpp"

namespace kestrava::ui::emoji_frecency {
namespace {

using namespace std::chrono_literals;

// The sync's answers come under its own key.
struct SyncHost : fakes::FakeFrecencyHost {
    void answer(boost::json::value value) { FakeFrecencyHost::answer(kSyncKey, std::move(value)); }
    void fail(std::string text) { FakeFrecencyHost::answer(kSyncKey, std::unexpected(std::move(text))); }
};

// Settings are present from the start because sync sends nothing without them. Version 7 is the
// one a patch must quote back.
struct Frecency : ::testing::Test {
    FrecencyState state;
    SyncHost host;
    Frecency() {
        state.frecency.emplace();
        state.frecency->data_version = 7;
    }
    void use(std::string key, bool reaction = false) { record_uses(state, host, {std::move(key)}, reaction); }
    void frame() { sync(state, host); }
};

TEST(MessageEmojiKeys, CustomIdsAndNamesOnceEachInOrder) {
    // The repeated thumb gives one key, and the user mention gives none.
    EXPECT_EQ(message_emoji_keys("👍👍<:x:42><@1>"), (std::vector<std::string>{"thumbsup", "42"}));
    // The id keeps its plus sign, and the skin tone becomes part of the name.
    EXPECT_EQ(message_emoji_keys("hi <a:wave:+7> 👍🏽"), (std::vector<std::string>{"+7", "thumbsup_tone3"}));
    // Rejected in turn: a wrong prefix, a non-numeric id, an extra part, a channel mention and an
    // id too large for 64 bits.
    EXPECT_TRUE(message_emoji_keys("<b:x:42> <:x:abc> <:x:42:1> <#5> <:x:99999999999999999999>").empty());
    EXPECT_EQ(message_emoji_keys("<:x:42"), std::vector<std::string>{});
}

// The second use restarts the wait: uses at 0 s and 10 s send nothing at 39 s and one patch at 40
// s.
TEST_F(Frecency, TwoUsesTenSecondsApartGiveOnePatchThirtySecondsAfterTheSecond) {
    use("thumbsup");
    host.advance(10s);
    use("42", true);
    host.advance(29s);
    frame();
    EXPECT_TRUE(host.patches.empty());
    host.advance(1s);
    frame();
    ASSERT_EQ(host.patches.size(), 1u);
    EXPECT_EQ(host.patches[0].at("required_data_version").to_number<std::uint64_t>(), 7u);
    EXPECT_FALSE(host.patches[0].at("settings").as_string().empty());
    // Both uses stay pending while the patch is under way, though the local settings already count
    // them.
    EXPECT_EQ(state.pending_uses_sent, 2u);
    EXPECT_EQ(state.frecency->emoji_uses.at("thumbsup").total, 1u);
    EXPECT_EQ(state.frecency->reaction_uses.at("42").total, 1u);
    frame();
    EXPECT_EQ(host.patches.size(), 1u) << "no second sync while the first runs";

    use("heart");  // after the sync took its count
    host.answer(boost::json::object{{"settings", 5}});
    frame();
    // The answer removes just the two uses the patch carried, so one recorded meanwhile waits for
    // the next sync.
    EXPECT_EQ(state.pending_uses, (std::vector<PendingUse>{{"heart", host.wall, false}}));
}

// The patch goes out at 30 s and fails; nothing is sent at 149 s, and the retry comes at 150 s.
TEST_F(Frecency, AnErrorKeepsEveryUseAndRetriesAfter120Seconds) {
    use("thumbsup");
    host.advance(30s);
    frame();
    host.fail("Couldn't reach the service");
    frame();
    EXPECT_EQ(state.pending_uses.size(), 1u);
    host.advance(119s);
    frame();
    EXPECT_EQ(host.patches.size(), 1u);
    host.advance(1s);
    frame();
    EXPECT_EQ(host.patches.size(), 2u);
}

TEST_F(Frecency, OutOfDateRefetchesNowAndMergesThePendingUses) {
    use("thumbsup");
    host.advance(30s);
    frame();
    host.answer(boost::json::object{{"out_of_date", true}});
    frame();
    EXPECT_EQ(host.fetches(), 2u) << "refetched within the 120 s spacing";
    EXPECT_EQ(state.pending_uses.size(), 1u);

    // Stands in for the refetched settings, which lack the pending use until reapply_pending adds
    // it.
    discord::settings_proto::Frecency fetched;
    fetched.data_version = 9;
    reapply_pending(state.pending_uses, fetched);
    EXPECT_EQ(fetched.emoji_uses.at("thumbsup").total, 1u);
    state.frecency = fetched;
    host.advance(30s);
    frame();
    ASSERT_EQ(host.patches.size(), 2u);
    // The second patch must quote the fetched version 9, not the outdated 7.
    EXPECT_EQ(host.patches[1].at("required_data_version").to_number<std::uint64_t>(), 9u);
}

TEST_F(Frecency, NothingIsSentWithSyncOffOrWithoutSettingsYet) {
    host.sync_on = false;
    use("thumbsup");
    host.advance(60s);
    frame();
    EXPECT_TRUE(host.patches.empty());
    host.sync_on = true;
    state.frecency.reset();
    frame();
    EXPECT_TRUE(host.patches.empty());
    EXPECT_EQ(state.pending_uses.size(), 1u);
    // An empty key list must not add a pending use.
    record_uses(state, host, {}, false);
    EXPECT_EQ(state.pending_uses.size(), 1u);
}

TEST(FrequentEmoji, MostRecentFirstAtMost24AndSaved) {
    // The process id keeps test runs at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("kestrava-frequent-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    FrecencyState state;
    state.data_dir = dir;
    // Pushes "a" to "y", one more than the list holds.
    for (int i = 0; i < 25; ++i) push_frequent_emoji(state, std::string(1, static_cast<char>('a' + i)));
    push_frequent_emoji(state, "x");
    push_frequent_emoji(state, "x");
    ASSERT_EQ(state.frequent_emoji.size(), 24u);
    EXPECT_EQ(state.frequent_emoji.front(), "x");
    EXPECT_EQ(state.frequent_emoji.back(), "b");  // the 25th pushed "a" out; "x" only moved
    EXPECT_EQ(frequent_emoji::load(dir), state.frequent_emoji);

    // Without a data directory the list still works, in memory only.
    FrecencyState memory_only;
    push_frequent_emoji(memory_only, "👍");
    EXPECT_EQ(memory_only.frequent_emoji, std::vector<std::string>{"👍"});
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrava::ui::emoji_frecency
