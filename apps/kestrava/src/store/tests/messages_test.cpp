/*
 * Checks how the store keeps message lists: live messages through push_message, pages through
 * apply_message_page, and the limits on one list and on the number of lists. A list takes live
 * messages only once it is loaded, so most tests begin with loaded_store or load the list
 * themselves. Pending messages, the local copies of what the user is sending, run through many of
 * the tests, because pages, refreshes and eviction must all leave them in place. The clocks are
 * replaced by fixed or stepping ones, which makes trimming and eviction predictable.
 */
#include <gtest/gtest.h>

#include "store/tests/store_fixture.hpp"

namespace kestrava {
namespace {

using discord::model::Message;
using testing::js;
using testing::message;

// Today begins at message id 1'000'000 for these tests.
constexpr std::uint64_t kStartOfDay = 1'000'000;

// Signs in user 1, fixes the start of the day and loads the list with an empty page. Any other
// channel stays unloaded.
Store loaded_store(std::uint64_t channel) {
    Store store = testing::store_with_me(1);
    store.clocks.start_of_day_id = [] { return kStartOfDay; };
    store.apply_message_page(Id(channel), std::nullopt, {});
    return store;
}

// A message by user 1 as it looks before the service confirms it. The nonce is what later matches
// it to the confirmed message, which has a different id.
Message pending_echo(std::uint64_t id, std::uint64_t channel, std::string nonce) {
    Message m = message(id, channel, 1);
    m.nonce = boost::json::value(nonce);
    m.pending = true;
    return m;
}

std::vector<std::uint64_t> ids_of(const Store& store, std::uint64_t channel) {
    std::vector<std::uint64_t> ids;
    for (const auto& m : store.messages.at(Id(channel)).messages) ids.push_back(m.id.value);
    return ids;
}

TEST(StoreMessages, LiveMessagesNeedALoadedList) {
    // With no list for channel 5, the message must be refused before anything is taken from it;
    // otherwise its author and thread would remain in the store without a message.
    Store store = testing::store_with_me(1);
    Message m = message(10, 5, 2);
    discord::model::Channel thread;
    thread.id = Id(77);
    m.thread = discord::model::Box<discord::model::Channel>(thread);
    EXPECT_FALSE(store.push_message(m));
    EXPECT_TRUE(store.messages.empty());
    EXPECT_TRUE(store.users.empty()) << "no author kept";
    EXPECT_TRUE(store.channels.empty()) << "no thread kept";

    // Replaces the whole store, so the checks after it see only what the second push leaves
    // behind.
    store = loaded_store(5);
    EXPECT_TRUE(store.push_message(m));
    EXPECT_TRUE(store.channels.contains(Id(77)));
    EXPECT_FALSE(store.message(Id(5), Id(10))->thread) << "the thread moves out of the message";
    EXPECT_TRUE(store.users.contains(Id(2)));
}

TEST(StoreMessages, NonceEchoReplacesEveryPendingCopy) {
    Store store = loaded_store(5);
    store.push_message(pending_echo(100, 5, "n1"));
    store.push_message(pending_echo(101, 5, "n1"));
    store.push_message(pending_echo(102, 5, "n2"));
    // The confirmed message shares the nonce "n1" with 100 and 101, so both go and 150 takes their
    // place. The copy with "n2" belongs to another message and stays.
    Message echo = message(150, 5, 1);
    echo.nonce = boost::json::value("n1");
    ASSERT_TRUE(store.push_message(echo));
    EXPECT_EQ(ids_of(store, 5), (std::vector<std::uint64_t>{102, 150}));
    EXPECT_FALSE(store.message(Id(5), Id(150))->pending);

    // This copy has no nonce; it is matched by its id alone.
    Message again = message(150, 5, 1);
    again.content = "edited";
    store.push_message(again);
    EXPECT_EQ(ids_of(store, 5).size(), 2u) << "an id already stored is replaced in place";
    EXPECT_EQ(store.message(Id(5), Id(150))->content, "edited");
}

TEST(StoreMessages, TrimsToThreeHundredButKeepsToday) {
    Store store = loaded_store(5);
    std::vector<Message> yesterday;
    for (std::uint64_t i = 1; i <= 300; ++i) yesterday.push_back(message(i, 5));
    store.apply_message_page(Id(5), Id(1000), yesterday);
    // Set to false by hand, so that the true checked below can only come from trimming: once id 1
    // is dropped there is older history to load again.
    store.messages.at(Id(5)).has_more = false;
    // This makes 301 messages, all but the new one below the start of the day. One has to go, and
    // it is id 1.
    store.push_message(message(kStartOfDay + 1, 5));
    EXPECT_EQ(store.messages.at(Id(5)).messages.size(), 300u);
    EXPECT_EQ(store.messages.at(Id(5)).messages.front().id, Id(2)) << "the oldest goes";
    EXPECT_TRUE(store.messages.at(Id(5)).has_more);

    Store busy = loaded_store(6);
    std::vector<Message> today;
    // All ids here are above the start of the day, so the limit of 300 does not apply and 399 + 1
    // = 400 remain.
    for (std::uint64_t i = 1; i <= 399; ++i) today.push_back(message(kStartOfDay + i, 6));
    busy.apply_message_page(Id(6), std::nullopt, today);
    busy.push_message(message(kStartOfDay + 400, 6));
    EXPECT_EQ(busy.messages.at(Id(6)).messages.size(), 400u) << "today's messages are never trimmed";

    Store unresolved = loaded_store(7);
    // A start of day of 0 means it is not known. No message can then be told to be older than
    // today, so all 300 + 1 stay.
    unresolved.clocks.start_of_day_id = [] { return std::uint64_t{0}; };
    unresolved.apply_message_page(Id(7), std::nullopt, yesterday);
    unresolved.push_message(message(500, 7));
    EXPECT_EQ(unresolved.messages.at(Id(7)).messages.size(), 301u) << "no start of day: nothing trimmed";
}

TEST(StoreMessages, TodaysMessagesStayWithinTheBudget) {
    Store store = loaded_store(5);
    std::vector<Message> today;
    for (std::uint64_t i = 1; i <= store_budget::max_messages_per_list; ++i) today.push_back(message(kStartOfDay + i, 5));
    store.apply_message_page(Id(5), std::nullopt, today);
    // The page has filled the list to its maximum with messages from today. One more pushes out
    // the oldest, so the front moves from the first id to the second.
    store.push_message(message(kStartOfDay + 9'000'000, 5));
    const auto& list = store.messages.at(Id(5));
    EXPECT_EQ(list.messages.size(), store_budget::max_messages_per_list);
    EXPECT_EQ(list.messages.front().id, Id(kStartOfDay + 2));
    EXPECT_TRUE(list.has_more);
}

TEST(StoreMessages, PagesSetHasMoreAndMerge) {
    Store store = testing::store_with_me(1);
    // Returns `count` messages with consecutive ids starting at `first`.
    auto page = [](std::uint64_t first, std::size_t count) {
        std::vector<Message> messages;
        for (std::size_t i = 0; i < count; ++i) messages.push_back(message(first + i, 5));
        return messages;
    };
    // A page counts as full at 50 messages. With 49 there is nothing older to load; the next page
    // brings 50, so there may be more.
    store.apply_message_page(Id(5), Id(1000), page(100, 49));
    EXPECT_FALSE(store.messages.at(Id(5)).has_more);
    store.apply_message_page(Id(5), Id(100), page(10, 50));
    EXPECT_TRUE(store.messages.at(Id(5)).has_more);
    // Three messages would be a short page, but this one holds the newest messages and says
    // nothing about how far back the history goes.
    store.apply_message_page(Id(5), std::nullopt, page(500, 3));
    EXPECT_TRUE(store.messages.at(Id(5)).has_more) << "a latest page after loading leaves has_more alone";
    EXPECT_EQ(store.messages.at(Id(5)).messages.size(), 49u + 50u + 3u);

    Message stored_pending = pending_echo(600, 5, "n");
    store.push_message(stored_pending);
    store.messages.at(Id(5)).loading = true;
    store.messages.at(Id(5)).load_error = "failed";
    // The page brings id 600 as a normal message, yet the stored pending copy is kept. The arrival
    // of the page also ends the loading state and clears the earlier error.
    store.apply_message_page(Id(5), std::nullopt, {message(600, 5, 1)});
    EXPECT_TRUE(store.message(Id(5), Id(600))->pending) << "a page record keeps the local state";
    EXPECT_FALSE(store.messages.at(Id(5)).loading);
    EXPECT_FALSE(store.messages.at(Id(5)).load_error);
}

TEST(StoreMessages, RefreshPendingKeepsOnlyPendingMessages) {
    Store store = loaded_store(5);
    store.apply_message_page(Id(5), std::nullopt, {message(10, 5), message(11, 5)});
    store.push_message(pending_echo(12, 5, "n"));
    auto& list = store.messages.at(Id(5));
    list.refresh_pending = true;
    list.outdated = true;
    std::vector<Message> latest;
    // A full page with ids 20 to 69. Messages 10 and 11 are not in it and go, while the pending 12
    // stays: 50 + 1 = 51.
    for (std::uint64_t i = 0; i < 50; ++i) latest.push_back(message(20 + i, 5));
    store.apply_message_page(Id(5), std::nullopt, latest);
    EXPECT_EQ(list.messages.size(), 51u);
    EXPECT_FALSE(store.message(Id(5), Id(10)));
    EXPECT_TRUE(store.message(Id(5), Id(12))->pending);
    EXPECT_TRUE(list.has_more);
    EXPECT_FALSE(list.refresh_pending);
    EXPECT_FALSE(list.outdated);
}

// After a READY that had to start a new session, the latest page is the
// channel as it is now: a message deleted meanwhile goes, and loaded history
// that the page does not reach is dropped rather than left behind a gap.
TEST(StoreMessages, AnOutdatedListIsReplacedByItsLatestPage) {
    Store store = loaded_store(5);
    store.apply_message_page(Id(5), std::nullopt, {message(10, 5), message(11, 5), message(12, 5)});
    store.push_message(pending_echo(13, 5, "n"));
    auto& list = store.messages.at(Id(5));
    list.outdated = true;
    // The page lacks 11, which therefore goes. The pending 13 is missing from it too but is kept,
    // and takes its place by id between 12 and 14.
    store.apply_message_page(Id(5), std::nullopt, {message(10, 5), message(12, 5), message(14, 5)});
    std::vector<std::uint64_t> ids;
    for (const auto& m : list.messages) ids.push_back(m.id.get());
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{10, 12, 13, 14}));
    EXPECT_TRUE(store.message(Id(5), Id(13))->pending);
    EXPECT_FALSE(list.outdated);
    EXPECT_FALSE(list.has_more) << "a short page is the whole channel";

    std::vector<Message> latest;
    // The ids 200 to 249 do not meet the old ones. Messages 10, 12 and 14 are dropped, and the
    // pending 13 joins the 50 new ones.
    for (std::uint64_t i = 0; i < 50; ++i) latest.push_back(message(200 + i, 5));
    list.outdated = true;
    store.apply_message_page(Id(5), std::nullopt, latest);
    EXPECT_FALSE(store.message(Id(5), Id(10))) << "no gap between old and new";
    EXPECT_EQ(list.messages.size(), 51u);
    EXPECT_TRUE(list.has_more);
}

TEST(StoreMessages, MembersToFetchOncePerAuthor) {
    // Only author 40 needs a request, and only one despite ten messages. The others are left out
    // for one reason each: 41 is a bot, 42 has the member in the message, 43 was requested before
    // and 44 is already stored.
    Store store = testing::store_with_me(1);
    std::vector<Message> page;
    for (int i = 0; i < 10; ++i) page.push_back(message(100 + i, 5, 40));
    page.push_back(message(200, 5, 41));
    page.back().author.bot = true;
    page.push_back(message(201, 5, 42));
    page.back().member = discord::model::PartialMember{};
    page.push_back(message(202, 5, 43));
    page.push_back(message(203, 5, 44));
    store.requested_members.insert(GuildUser{Id(9), Id(43)});
    store.members[GuildUser{Id(9), Id(44)}] = {};
    EXPECT_EQ(store.members_to_fetch(Id(9), page), (std::vector<Id>{Id(40)}));
}

TEST(StoreMessages, LookupAndRemoval) {
    Store store = loaded_store(5);
    // The page arrives out of order. The list must still be ascending by id, which the lookups
    // below check at both ends and for a gap.
    store.apply_message_page(Id(5), std::nullopt, {message(30, 5), message(10, 5), message(20, 5)});
    EXPECT_EQ(ids_of(store, 5), (std::vector<std::uint64_t>{10, 20, 30}));
    EXPECT_TRUE(store.message(Id(5), Id(10)));
    EXPECT_TRUE(store.message(Id(5), Id(30)));
    EXPECT_FALSE(store.message(Id(5), Id(25)));
    // Removing an id that is not in the list changes nothing.
    store.remove_message(Id(5), Id(25));
    store.remove_message(Id(5), Id(20));
    EXPECT_EQ(ids_of(store, 5), (std::vector<std::uint64_t>{10, 30}));
}

// A clock that moves on by one second each time it is read, so two openings can't have the same
// time and the order of eviction is definite.
struct FakeClock {
    MonotonicTime now{};
    std::function<MonotonicTime()> function() {
        // The returned function holds a pointer to this object. The clock must outlive the store
        // that uses it, which is why the tests declare it first.
        return [this] { return now += std::chrono::seconds(1); };
    }
};

TEST(StoreMessages, EvictsTheLeastRecentlyOpenedAtTheFortyFirstList) {
    FakeClock clock;
    Store store = testing::store_with_me(1);
    store.clocks.monotonic = clock.function();
    // The 41st list goes over the limit of 40, and list 1, opened longest ago, makes room.
    for (std::uint64_t channel = 1; channel <= 41; ++channel) {
        store.open_message_list(Id(channel));
        store.apply_message_page(Id(channel), std::nullopt, {message(channel * 100, channel)});
    }
    EXPECT_EQ(store.messages.size(), 40u);
    EXPECT_FALSE(store.messages.contains(Id(1)));
    EXPECT_TRUE(store.messages.contains(Id(2)));

    // Channel 1 comes back as a new list, which again makes 41. Now list 2 is the one opened
    // longest ago.
    store.open_message_list(Id(1));
    EXPECT_TRUE(store.messages.at(Id(1)).messages.empty()) << "reopening an evicted channel starts empty";
    EXPECT_FALSE(store.messages.contains(Id(2)));
}

TEST(StoreMessages, ListsWithLocalStateOrInFlightStay) {
    FakeClock clock;
    Store store = testing::store_with_me(1);
    store.clocks.monotonic = clock.function();
    store.open_message_list(Id(1));
    store.apply_message_page(Id(1), std::nullopt, {message(100, 1)});
    store.push_message(pending_echo(101, 1, "n"));
    store.open_message_list(Id(2));
    store.messages.at(Id(2)).loading = true;
    store.apply_message_page(Id(3), std::nullopt, {});  // never opened: counts as opened now
    // The last opening makes 41 lists, so one must go. Lists 1 and 2 are exempt, and 3 has no
    // opening time and ranks as opened at the moment of the check. That leaves 4 as the oldest.
    for (std::uint64_t channel = 4; channel <= 41; ++channel) store.open_message_list(Id(channel));

    EXPECT_EQ(store.messages.size(), 40u);
    EXPECT_TRUE(store.messages.contains(Id(1))) << "an unsent message keeps its list";
    EXPECT_EQ(ids_of(store, 1), (std::vector<std::uint64_t>{100, 101}));
    EXPECT_TRUE(store.messages.contains(Id(2))) << "a page request is in flight";
    EXPECT_TRUE(store.messages.contains(Id(3))) << "a never-opened list goes after every older one";
    EXPECT_FALSE(store.messages.contains(Id(4)));
}

TEST(StoreMessages, BeyondTheBoundUnsentMessagesKeepOnlyThemselves) {
    FakeClock clock;
    Store store = testing::store_with_me(1);
    store.clocks.monotonic = clock.function();
    for (std::uint64_t channel = 1; channel <= 45; ++channel) {
        store.open_message_list(Id(channel));
        // Opening a list does not load it. The flag is set by hand so that the two pushes below
        // are accepted.
        store.messages.at(Id(channel)).loaded = true;
        store.push_message(message(channel * 10, channel));
        store.push_message(pending_echo(channel * 10 + 1, channel, "p"));
    }
    EXPECT_EQ(store.messages.size(), 45u) << "nothing with an unsent message is dropped";
    // 45 lists are five over the limit. Each holds an unsent message and can't be dropped, so the
    // five opened longest ago give up their history instead: list 1 goes from 10 and 11 to 11
    // alone.
    for (std::uint64_t channel = 1; channel <= 5; ++channel) {
        EXPECT_EQ(ids_of(store, channel), (std::vector<std::uint64_t>{channel * 10 + 1})) << channel;
        // Marked as outdated, so the next latest page replaces what is left of the list instead of
        // being merged into it.
        EXPECT_TRUE(store.messages.at(Id(channel)).outdated);
    }
    EXPECT_EQ(ids_of(store, 6), (std::vector<std::uint64_t>{60, 61})) << "the newest 40 keep their history";
}

TEST(StoreMessages, RemovingAChannelTakesWhatHangsOnIt) {
    Store store = testing::store_with_me(1);
    // Channel 30 is a voice channel, and thread 40 comes with a member object, which marks it as
    // joined. The lines below attach messages, a read state and typing to the thread and a voice
    // user to channel 30.
    store.apply_guild_create(js(R"({"id": "9", "name": "G", "channels": [{"id": "30", "type": 2}, {"id": "31", "type": 0}],
                                    "threads": [{"id": "40", "type": 11, "parent_id": "31", "member": {}}]})"));
    store.apply_message_page(Id(40), std::nullopt, {message(5, 40)});
    store.read_states[Id(40)] = {Id(5), 1};
    store.apply_typing_start(js(R"({"channel_id": "40", "user_id": "2"})"));
    store.apply_voice_state(true, Id(9), js(R"({"user_id": "2", "channel_id": "30"})"));

    store.remove_channel(Id(40));
    EXPECT_FALSE(store.channels.contains(Id(40)));
    // The guild's other channels, including the thread's parent 31, are untouched.
    EXPECT_EQ(store.guilds.at(Id(9)).channel_ids, (std::vector<Id>{Id(30), Id(31)}));
    EXPECT_FALSE(store.joined_threads.contains(Id(40)));
    EXPECT_FALSE(store.read_states.contains(Id(40)));
    EXPECT_FALSE(store.typing.contains(Id(40)));
    EXPECT_FALSE(store.messages.contains(Id(40)));

    // Voice users are stored in three maps that refer to each other. User 2 was the only one, so
    // all three must end up empty; an entry left in one would still point to the removed channel.
    store.remove_channel(Id(30));
    EXPECT_TRUE(store.voice_channel_users.empty());
    EXPECT_TRUE(store.user_voice_channels.empty());
    EXPECT_TRUE(store.voice_states.empty());
}

}  // namespace
}  // namespace kestrava
