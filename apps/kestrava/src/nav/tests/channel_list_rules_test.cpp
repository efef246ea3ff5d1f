// The channel list's rules: collapsed categories, the opened thread, typing,
// participants, member requests in batches, the banner, badges, the scroll
// restore and row heights.

#include <gtest/gtest.h>

#include "i18n/i18n.hpp"
#include "nav/channel_list_model.hpp"
#include "nav/tests/nav_fixture.hpp"

namespace kestrava::nav {
namespace {

using namespace std::chrono_literals;
using discord::model::ChannelType;

// The collapsed list holds category 7 alone. A row under it with empty facts is hidden, and any
// single fact (unread, selected or a mention count such as 2) is enough to bring it back. Rows of
// category 8, or with no category, are shown whatever their facts.
TEST(ChannelRows, ACollapsedCategoryKeepsOnlyUnreadSelectedOrMentionedRows) {
    const std::vector<Id> collapsed{Id(7)};
    const struct {
        std::optional<Id> category;
        RowFacts facts;
        bool shown;
    } cases[] = {
        {Id(7), {}, false},
        {Id(7), {.unread = true}, true},
        {Id(7), {.selected = true}, true},
        {Id(7), {.mentions = 2}, true},
        {Id(8), {}, true},             // another category, expanded
        {std::nullopt, {}, true},      // top level
    };
    for (const auto& c : cases) EXPECT_EQ(shown_under_category(c.category, collapsed, c.facts), c.shown);

    // Toggling adds an id that is absent and removes one that is present: {1} becomes {1, 2}, then
    // {2}.
    std::vector<Id> set{Id(1)};
    toggle_collapsed(set, Id(2));
    toggle_collapsed(set, Id(1));
    EXPECT_EQ(set, std::vector<Id>{Id(2)});
}

// For text the locked glyph lies 0x10 above the open one (F1001, F1011). A type without a locked
// glyph must still return its plain one when the lock flag is set, rather than an empty string or
// another type's lock.
TEST(ChannelRows, GlyphsByTypeAndLock) {
    EXPECT_EQ(channel_glyph(ChannelType::guild_text, false), "\U000F1001");
    EXPECT_EQ(channel_glyph(ChannelType::guild_text, true), "\U000F1011");
    EXPECT_EQ(channel_glyph(ChannelType::guild_voice, true), "\U000F1012");
    EXPECT_EQ(channel_glyph(ChannelType::guild_stage_voice, true), "\U000F1004");  // no locked form
    EXPECT_EQ(channel_glyph(ChannelType::public_thread, true), "\U000F1005");
    EXPECT_EQ(channel_glyph(ChannelType::guild_media, true), "\U000F1014");
    EXPECT_TRUE(is_voice_like(ChannelType::guild_stage_voice));
    EXPECT_FALSE(is_voice_like(ChannelType::guild_announcement));
}

TEST(ChannelRows, AnOpenedThreadMissingFromTheListSitsFirstUnderItsChannel) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 50, 0, std::nullopt);
    discord::model::Channel thread;
    thread.id = Id(90);
    thread.type = ChannelType::public_thread;
    thread.guild_id = Id(5);
    thread.parent_id = Id(50);
    thread.name = "talk";
    // The thread goes into the store's channel map while the sidebar rows below are built by hand,
    // so the two can disagree. That is the state in which a row has to be inserted.
    store.channels.emplace(thread.id, thread);

    const std::vector<SidebarRow> alone{{SidebarRow::Channel{ChannelType::guild_text, Id(50), "c50", Id(7)}},
                                        {SidebarRow::Channel{ChannelType::guild_text, Id(51), "c51", Id(7)}}};
    const auto inserted = open_thread_row(alone, store, Id(5), Id(90));
    ASSERT_TRUE(inserted);
    // Index 1 is the place right after channel 50 at index 0, ahead of channel 51. The thread
    // itself carries no category, yet its row must have category 7 like its parent's row, so that
    // collapsing treats both alike.
    EXPECT_EQ(inserted->at, 1u);
    EXPECT_EQ(inserted->row, (SidebarRow{SidebarRow::Thread{true, Id(90), "talk", Id(7)}}));

    // With thread 91 already at index 1, the opened thread still gets index 1 and pushes 91 down
    // to 2. It therefore must not be marked as the last of its group, unlike the lone thread
    // above.
    std::vector<SidebarRow> with_threads = alone;
    with_threads.insert(with_threads.begin() + 1, SidebarRow{SidebarRow::Thread{true, Id(91), "old", Id(7)}});
    const auto before_other = open_thread_row(with_threads, store, Id(5), Id(90));
    ASSERT_TRUE(before_other);
    EXPECT_EQ(before_other->at, 1u);
    EXPECT_FALSE(std::get<SidebarRow::Thread>(before_other->row.row).last);  // another thread follows

    // Feeding the result back in must give nothing, otherwise repeating the call on an updated
    // list would add the thread twice.
    std::vector<SidebarRow> listed = alone;
    listed.insert(listed.begin() + 1, inserted->row);
    EXPECT_FALSE(open_thread_row(listed, store, Id(5), Id(90)));  // already listed
    EXPECT_FALSE(open_thread_row(alone, store, Id(6), Id(90)));   // another server's
    EXPECT_FALSE(open_thread_row(alone, store, Id(5), Id(50)));   // not a thread
}

TEST(ChannelRows, TypingNamesSkipMeAndBlockedAndExpireAfterTenSeconds) {
    const MonotonicTime now{100s};
    // The age limit is inclusive: ann at exactly 10 s stays, cid at 10.001 s goes. A start time in
    // the future (dee) counts as still typing. The entry of user 1 is dropped as my own, and eve
    // as blocked although she started just now.
    const std::vector<TypingEntry> entries{{"me", now - 1s, Id(1)},   {"ann", now - 10s, Id(2)},
                                           {"bob", now - 3s, Id(3)},  {"cid", now - 10001ms, Id(4)},
                                           {"dee", now + 5s, Id(5)},  {"eve", now, Id(6)}};
    const auto blocked = [](Id id) { return id == Id(6); };
    // This goes in holding the full lifetime and comes out as the shortest time left among the
    // names kept. Ann leaves 0 s, which bob's 7 s and dee's 15 s, handled after hers, must not
    // overwrite.
    auto remaining = std::chrono::steady_clock::duration(kTypingLifetime);
    const auto names = typing_names(entries, Id(1), blocked, now, remaining);
    EXPECT_EQ(names, (std::vector<std::string>{"ann", "bob", "dee"}));
    EXPECT_EQ(remaining, std::chrono::steady_clock::duration::zero());  // ann's 10 s end now

    EXPECT_EQ(typing_text(std::vector<std::string>{}), "");
    EXPECT_EQ(typing_text(std::vector<std::string>{"ann"}), "ann is typing…");
    EXPECT_EQ(typing_text(std::vector<std::string>{"ann", "bob"}), "ann and bob are typing…");
    EXPECT_EQ(typing_text(std::vector<std::string>{"a", "b", "c"}), "Several people are typing…");

    // typing_text takes no language argument, so the switch below changes shared state. The
    // destructor puts English back however the test is left; without it, later tests in the same
    // process could compare against Portuguese text.
    struct English {
        ~English() { i18n::set_language("en-US"); }
    } back_to_english;
    i18n::set_language("pt-BR");
    EXPECT_EQ(typing_text(std::vector<std::string>{"ann"}), "ann está digitando…");
    EXPECT_EQ(typing_text(std::vector<std::string>{"ann", "bob"}), "ann e bob estão digitando…");
}

TEST(ChannelRows, StreamingPeopleFirstInTheStoresOrder) {
    std::vector<Id> people{Id(1), Id(2), Id(3), Id(4)};
    // The sort has to be stable: 2 and 4 move to the front in their old order, and 1 and 3 keep
    // theirs behind them.
    sort_participants_streaming_first(people, [](Id id) { return id == Id(2) || id == Id(4); });
    EXPECT_EQ(people, (std::vector<Id>{Id(2), Id(4), Id(1), Id(3)}));
}

TEST(ChannelRows, MissingVoiceMembersAreAskedInBatchesOfAHundredOnce) {
    Store store = test::store_with_me();
    test::add_guild(store, 5, "S");
    test::add_channel(store, 5, 50, 0, std::nullopt, ChannelType::guild_voice);
    // The ids are pushed from 250 down to 1, so a first batch starting with 1 shows that requests
    // don't simply follow the stored order. Leaving out user 7 gives 249 ids, split into 100, 100
    // and 49.
    for (std::uint64_t u = 250; u >= 1; --u) store.voice_channel_users[Id(50)].push_back(Id(u));
    store.users.emplace(Id(7), test::user(7, "known"));
    store.members[GuildUser{Id(5), Id(7)}] = {};
    const auto batches = take_member_requests(store, Id(5));
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].size(), 100u);
    EXPECT_EQ(batches[2].size(), 49u);  // 249: the known one is not asked for
    EXPECT_EQ(batches[0].front(), Id(1));
    // Taking the batches also records in the store that they were asked for, so a second call
    // returns none even though no member has arrived in between.
    EXPECT_TRUE(take_member_requests(store, Id(5)).empty());  // each once
}

TEST(ChannelRows, ParticipantCountNeedsALimitAndConnect) {
    // A limit of 0 or of 10000 shows no count even with Connect granted, while 5 does. Missing
    // permissions count as allowed; only a known set without Connect hides it.
    EXPECT_FALSE(shows_participant_count(0, true, permission::connect));
    EXPECT_FALSE(shows_participant_count(10000, true, permission::connect));
    EXPECT_TRUE(shows_participant_count(5, true, permission::connect));
    EXPECT_FALSE(shows_participant_count(5, true, permission::view_channel));  // Connect denied
    EXPECT_TRUE(shows_participant_count(5, false, std::nullopt));             // permissions unknown
}

TEST(ChannelColumn, BannerFadesAndTheHeaderTurnsSolid) {
    // Opacity falls linearly over 88 points of scroll, so 44 gives 0.5, and the shift is then half
    // of its maximum of 90. Past 88 the values are clamped: 200 still gives 90. The header is
    // solid after about a sixth of that distance, well before the banner has faded.
    const BannerLook half = banner_look(44);
    EXPECT_FLOAT_EQ(half.opacity, 0.5f);
    EXPECT_FLOAT_EQ(half.shift, 45.0f);
    EXPECT_FLOAT_EQ(banner_look(88).opacity, 0.0f);
    EXPECT_FLOAT_EQ(banner_look(200).shift, 90.0f);
    EXPECT_FLOAT_EQ(banner_look(14.67f).header_solidity, 1.0f);
    EXPECT_FLOAT_EQ(banner_look(0).header_solidity, 0.0f);
}

TEST(ChannelColumn, BannerAddressAndBadgeKindFollowTheFeatures) {
    discord::model::Guild guild;
    guild.id = Id(5);
    guild.banner.emplace("b1");
    guild.premium_tier = 1;
    EXPECT_FALSE(banner_url(guild));  // boost level 1 and no banner feature
    // Tier 2 is enough without any feature, and further down ANIMATED_BANNER is enough at tier 0.
    // Either one unlocks the banner.
    guild.premium_tier = 2;
    EXPECT_EQ(banner_url(guild), "https://cdn.discordapp.com/banners/5/b1.png?size=480");
    guild.premium_tier = 0;
    guild.features = std::vector<std::string>{"ANIMATED_BANNER"};
    EXPECT_TRUE(banner_url(guild));

    // 255 means no badge. The kinds override one another upwards: COMMUNITY gives 0, tier 3 on top
    // of it gives 1, and VERIFIED beats both with 2.
    EXPECT_EQ(guild_badge_kind(guild), 255);
    guild.features = std::vector<std::string>{"COMMUNITY"};
    EXPECT_EQ(guild_badge_kind(guild), 0);
    guild.premium_tier = 3;
    EXPECT_EQ(guild_badge_kind(guild), 1);
    guild.features->push_back("VERIFIED");
    EXPECT_EQ(guild_badge_kind(guild), 2);
    // The tier is still 3 here, so a boost level without a matching feature earns no badge.
    guild.features = std::vector<std::string>{};
    EXPECT_EQ(guild_badge_kind(guild), 255);
}

TEST(ChannelColumn, ScrollRestoreEndsWhenReachedScrolledOrAfterFiveSeconds) {
    const MonotonicTime start{50s};
    const PendingRestore pending{ScrollKey{Id(5)}, 300, start};
    EXPECT_FALSE(restore_ends(100, pending, false, start + 1s));
    // Being 0.4 points short of 300 counts as reached, so a fractional offset doesn't keep the
    // restore pending.
    EXPECT_TRUE(restore_ends(299.6f, pending, false, start + 1s));
    EXPECT_TRUE(restore_ends(100, pending, true, start));
    // The time limit is exclusive: at exactly 5 s the restore is still pending, and one
    // millisecond later it ends.
    EXPECT_FALSE(restore_ends(100, pending, false, start + 5s));
    EXPECT_TRUE(restore_ends(100, pending, false, start + 5001ms));  // the list never grew long enough
}

TEST(ChannelRows, HeightsFollowTheDensity) {
    // The argument is the density step, with larger steps giving taller rows. The list view tests
    // work out expected row places from the channel and participant heights at step 1, so drawing
    // and these functions must agree.
    EXPECT_EQ(channel_row_height(0), 28);
    EXPECT_EQ(channel_row_height(2), 40);
    EXPECT_EQ(participant_row_height(0), 26);
    EXPECT_EQ(participant_row_height(2), 38);
    EXPECT_EQ(dm_row_height(1), 44);
    EXPECT_EQ(home_entry_height(1), 40);
    EXPECT_EQ(header_search_height(0), 26);
    EXPECT_EQ(header_title_height(2), 40);
}

}  // namespace
}  // namespace kestrava::nav
