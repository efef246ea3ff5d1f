// Demo state, the generated channel history, the message filters and readers,
// and the sample profiles.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "demo/history.hpp"
#include "demo/message_builder.hpp"
#include "demo/message_filters.hpp"
#include "demo/profiles.hpp"
#include "demo/sample_members.hpp"
#include "demo/sample_settings.hpp"
#include "demo/sample_users.hpp"
#include "demo/state.hpp"
#include "discord/model/profile.hpp"

namespace kestrava::demo {
namespace {

namespace json = boost::json;

// A fixed clock reading: 2026-01-01T00:00:00Z.
constexpr std::uint64_t kNow = 1767225600000;

// Expects a string id, as the generated history writes it. A number id makes as_string throw, so
// tests that store number ids compare at("id") directly instead.
std::uint64_t id_of(const json::value& message) { return std::stoull(std::string(message.at("id").as_string())); }

// A message with the wall clock's part of its text (a token card's refresh
// time, "<t:…:R>") set aside: two builds a second apart differ only there.
json::value without_refresh_time(json::value message) {
    // A message of an unexpected shape comes back as it is, so the comparison that follows still
    // shows the difference.
    if (!message.is_object()) return message;
    auto* embeds = message.as_object().if_contains("embeds");
    if (!embeds || !embeds->is_array()) return message;
    for (auto& embed : embeds->as_array()) {
        auto* description = embed.is_object() ? embed.as_object().if_contains("description") : nullptr;
        if (!description || !description->is_string()) continue;
        std::string text(description->as_string());
        // Only the text between "<t:" and the next colon is replaced, so "<t:1767225600:R>" (start
        // 0, closing colon at 13, 10 characters replaced) becomes "<t:T:R>". The style letter and
        // the text around it still count in the comparison. Only the first marker of each
        // description is handled.
        if (const auto at = text.find("<t:"); at != std::string::npos)
            if (const auto end = text.find(':', at + 3); end != std::string::npos) text.replace(at + 3, end - at - 3, "T");
        *description = json::string(text);
    }
    return message;
}

// The id is a JSON value rather than a string so that callers can also store numbers, nulls and
// arrays as ids.
json::object stored(json::value id, std::string_view content = "x") {
    return json::object{{"id", std::move(id)}, {"content", content}};
}

// ---- DemoState ----

TEST(DemoState, ReadsMessageIdsByTheIdRules) {
    struct Case {
        json::value message;
        std::optional<std::uint64_t> id;
    };
    // An id is a string of decimal digits with an optional leading plus, or a JSON integer that is
    // not negative. The largest 64-bit value passes and one more gives none instead of wrapping
    // round. A double is refused even when whole, as with 12.0. The message itself must be an
    // object: an array or a bare string has no id here, although to_message does read arrays.
    const std::vector<Case> cases = {
        {stored("123"), 123},
        {stored("+123"), 123},
        {stored(json::value(std::uint64_t{18446744073709551615u})), 18446744073709551615u},
        {stored(json::value(std::int64_t{77})), 77},
        {stored("18446744073709551615"), 18446744073709551615u},
        {stored("18446744073709551616"), std::nullopt},
        {stored("-1"), std::nullopt},
        {stored("12a"), std::nullopt},
        {stored(""), std::nullopt},
        {stored("+"), std::nullopt},
        {stored(" 1"), std::nullopt},
        {stored(json::value(12.5)), std::nullopt},
        {stored(json::value(12.0)), std::nullopt},
        {stored(json::value(std::int64_t{-4})), std::nullopt},
        {stored(nullptr), std::nullopt},
        {stored(json::array{1}), std::nullopt},
        {json::object{{"content", "no id"}}, std::nullopt},
        {json::array{"5"}, std::nullopt},
        {json::value("5"), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message_id_of(c.message), c.id) << json::serialize(c.message);
        // A new state for each case lets the count below be exactly 1 or 0.
        DemoState state;
        remember_message(state, c.message);
        const auto everything = find_remembered(state, [](const json::value&) { return true; });
        // A message without a readable id is dropped by remember_message without an error, because
        // the id is the key it would be stored under.
        EXPECT_EQ(everything.size(), c.id ? 1u : 0u) << json::serialize(c.message);
        if (c.id) {
            EXPECT_EQ(sent_messages(state, *c.id), c.message);
        }
    }
}

TEST(DemoState, RememberReplacesAndLookUpsAreCopies) {
    DemoState state;
    remember_message(state, stored("5", "first"));
    // The number 5 and the string "5" read as the same id, so this replaces the first entry rather
    // than adding a second one.
    remember_message(state, stored(json::value(5), "second"));
    auto found = sent_messages(state, 5);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->at("content"), json::value("second"));
    // Changing the returned value must not reach the store; otherwise a caller could alter what
    // later lookups return without holding the map's lock.
    found->as_object()["content"] = "changed by the caller";
    EXPECT_EQ(sent_messages(state, 5)->at("content"), json::value("second"));
    EXPECT_FALSE(sent_messages(state, 6));
}

TEST(DemoState, AMapWhoseHolderFailedIsUnavailable) {
    DemoState state;
    remember_message(state, stored("5"));
    // The exception passes through with() to the caller and leaves the map marked as broken. From
    // then on lookups find nothing, even for message 5, which was stored before the failure.
    EXPECT_THROW(state.messages.with([](MessageStore&) -> int { throw std::runtime_error("failed holder"); }),
                 std::runtime_error);
    EXPECT_TRUE(state.messages.broken());
    EXPECT_FALSE(sent_messages(state, 5));
    // Remembering into a broken map does nothing and does not throw, so callers need no handling
    // of their own.
    remember_message(state, stored("6"));
    EXPECT_FALSE(sent_messages(state, 6));
    EXPECT_TRUE(find_remembered(state, [](const json::value&) { return true; }).empty());

    // A broken pin map gives an empty list, not the two seeded pins that channel 13 has in a
    // working state.
    EXPECT_THROW(state.pins.with([](PinStore&) { throw std::runtime_error("failed holder"); }), std::runtime_error);
    EXPECT_EQ(channel_messages(state, 13, 0, PinChange::none), json::array{});

    EXPECT_FALSE(state.uploads.broken()) << "each map has its own lock";
    // The file is three bytes, each of value 7. The upload map still works although the message
    // and pin maps of the same state are broken.
    store_upload(state, "bytes://demo-upload/1/a.png", std::make_shared<const std::vector<std::uint8_t>>(3, 7));
    EXPECT_TRUE(uploaded_file(state, "bytes://demo-upload/1/a.png"));
    EXPECT_FALSE(uploaded_file(state, "bytes://demo-upload/1/b.png"));
}

TEST(DemoState, PinnedListsAreSeededFromTheOldestHistory) {
    DemoState state;
    // PinChange::none only reads the list, so the message id of 0 plays no part. The first read of
    // a channel is what seeds its pins.
    const json::array pins = channel_messages(state, 13, 0, PinChange::none);
    ASSERT_EQ(pins.size(), 2u);
    const auto script = channel_script(13);
    EXPECT_EQ(pins[0].at("content"), json::value(script[0].text));
    EXPECT_EQ(pins[1].at("content"), json::value(script[1].text));
    EXPECT_EQ(pins[0].at("pinned"), json::value(true));
    EXPECT_EQ(pins[1].at("pinned"), json::value(true));
    EXPECT_GT(id_of(pins[1]), id_of(pins[0])) << "the oldest comes first";
    // Seeding again would build messages with ids from a later clock reading, so the list has to
    // come from the store after the first call.
    EXPECT_EQ(channel_messages(state, 13, 0, PinChange::none), pins) << "kept once made";

    EXPECT_EQ(channel_messages(state, 30, 0, PinChange::none).size(), 1u);
    // Channel 15 has no history to seed from, so its list is empty.
    EXPECT_EQ(channel_messages(state, 15, 0, PinChange::none), json::array{});
}

// The history's ids follow the clock: pins seeded from a later page would be
// other messages than the ones the channel shows.
TEST(DemoState, TheFirstPageServedSeedsThePinsItShows) {
    DemoState state;
    json::array page = channel_history(13, std::nullopt, kNow);
    // Two messages get pinned, so a third is needed for page[0] to be one that is not.
    ASSERT_GE(page.size(), 3u);
    // This has to run before any read of the channel's pins, since whichever comes first does the
    // seeding. It also writes the pinned flag into the page passed in, which is checked below.
    pin_first_page(state, 13, page);
    const json::array pins = channel_messages(state, 13, 0, PinChange::none);
    ASSERT_EQ(pins.size(), 2u);
    // A page runs from newest to oldest while the seeded pins run from oldest to newest, so the
    // last entry of the page is pins[0] and the one before it is pins[1].
    EXPECT_EQ(id_of(pins[0]), id_of(page[page.size() - 1]));
    EXPECT_EQ(id_of(pins[1]), id_of(page[page.size() - 2]));
    EXPECT_EQ(page[page.size() - 1].at("pinned"), json::value(true));
    const auto pinned = [](const json::value& message) {
        const auto* flag = message.as_object().if_contains("pinned");
        return flag && *flag == json::value(true);
    };
    EXPECT_FALSE(pinned(page[0]));

    // A later first page keeps the pins and marks only the messages among them.
    json::array later = channel_history(13, std::nullopt, kNow + 60'000);
    // A clock one minute later moves the time part of the ids, so no message of this page is among
    // the kept pins and none gets the flag.
    pin_first_page(state, 13, later);
    EXPECT_EQ(channel_messages(state, 13, 0, PinChange::none), pins);
    for (const auto& message : later) EXPECT_FALSE(pinned(message)) << json::serialize(message);
}

TEST(DemoState, PinningMovesARememberedMessageFirstOnce) {
    DemoState state;
    const json::array seeded = channel_messages(state, 13, 0, PinChange::none);
    // The message must be remembered before it is pinned, because a pin looks the id up among the
    // remembered messages.
    remember_message(state, stored("999", "pin me"));

    json::array pins = channel_messages(state, 13, 999, PinChange::pin);
    ASSERT_EQ(pins.size(), 3u);
    EXPECT_EQ(pins[0].at("id"), json::value("999"));
    EXPECT_EQ(pins[0].at("pinned"), json::value(true));
    EXPECT_FALSE(sent_messages(state, 999)->as_object().contains("pinned")) << "the remembered copy is unchanged";

    remember_message(state, stored(json::value(1), "older"));
    channel_messages(state, 13, 1, PinChange::pin);
    // Pinning 999 again moves it instead of adding it twice: the list goes from 1, 999 and the two
    // seeded ones to 999, 1 and the two seeded ones, still four entries.
    pins = channel_messages(state, 13, 999, PinChange::pin);
    ASSERT_EQ(pins.size(), 4u);
    EXPECT_EQ(pins[0].at("id"), json::value("999"));
    EXPECT_EQ(pins[1].at("id"), json::value(1));

    pins = channel_messages(state, 13, 999, PinChange::unpin);
    EXPECT_EQ(pins.size(), 3u);
    EXPECT_EQ(pins[0].at("id"), json::value(1));

    // A seeded message that was never remembered: a pin only removes it.
    const std::uint64_t seeded_id = id_of(seeded[0]);
    // The pin first removes any entry with this id and then has no remembered message to put in
    // front. The three entries (1 and the two seeded ones) become 1 and seeded[1].
    pins = channel_messages(state, 13, seeded_id, PinChange::pin);
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(pins[1], seeded[1]);
    // An id that is neither pinned nor remembered leaves the list as it was.
    EXPECT_EQ(channel_messages(state, 13, 424242, PinChange::pin), pins);
}

// ---- Channel history ----

TEST(ChannelHistory, GeneralFirstPageIsItsScriptThenFiller) {
    const json::array page = channel_history(12, std::nullopt, kNow);
    ASSERT_EQ(page.size(), 50u);
    // The newest page counts back from an anchor 30 seconds before the clock reading, not from the
    // reading itself.
    const std::uint64_t anchor = kNow - 30'000;
    const auto script = channel_script(12);
    ASSERT_EQ(script.size(), 15u);
    EXPECT_EQ(page[0].at("sticker_items").at(0).at("id"), json::value("823974530686648440"));
    for (std::uint64_t a = 0; a < 50; ++a) {
        const std::uint64_t id = id_of(page[a]);
        // Script rows lie 170,000 ms apart and filler rows 18,000,000 ms (five hours) apart,
        // counted on from the last script row. So row 14 is 2,550,000 ms before the anchor and row
        // 15 is 20,550,000 ms before it.
        const std::uint64_t time = a < 15 ? anchor - 170'000 * (a + 1) : anchor - 15 * 170'000 - 18'000'000 * (a - 14);
        // The id carries both the time and the row's index on the page, and the time must come
        // back out of it unchanged.
        EXPECT_EQ(id, snowflake_at(time, a)) << a;
        EXPECT_EQ(id_time_ms(id), time) << a;
        EXPECT_EQ(page[a].at("channel_id"), json::value("12"));
        // The script is stored oldest first and the page is newest first, so page row 0 is
        // script[14] and page row 14 is script[0]. Filler goes by the page index: row 15 takes
        // FILLER_ROWS[15 % 6], which is row 3.
        const HistoryRow& row = a < 15 ? script[14 - a] : FILLER_ROWS[a % 6];
        // Both sides are built at different moments, so the refresh time is set aside on both
        // before they are compared.
        EXPECT_EQ(without_refresh_time(page[a]), without_refresh_time(json::value(message(id, 12, row.author_id, row.text))))
            << a;
    }
    EXPECT_EQ(page[15].at("content"), json::value(FILLER_ROWS[3].text)) << "the filler starts at 15 mod 6";
}

TEST(ChannelHistory, PagesJoinUpUntilTheChannelsStart) {
    // Channel 13: its script, then one page of filler, then the start.
    const json::array first = channel_history(13, std::nullopt, kNow);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[4].at("content"), json::value(channel_script(13)[0].text));
    const std::uint64_t oldest = id_of(first.back());
    const json::array second = channel_history(13, oldest, kNow);
    ASSERT_EQ(second.size(), 50u);
    EXPECT_LT(id_of(second[0]), oldest);
    // An older page is anchored at the time inside the id it is asked to go before, and its first
    // row lies one filler step before that.
    EXPECT_EQ(id_time_ms(id_of(second[0])), id_time_ms(oldest) - 18'000'000);
    for (std::size_t a = 0; a < second.size(); ++a) {
        EXPECT_EQ(second[a].at("content"), json::value(FILLER_ROWS[a % 6].text)) << a;
    }
    // The last row of the second page is 50 filler steps, or 900,000,000 ms, before its anchor.
    // That is far past the age at which a channel starts, so nothing follows.
    EXPECT_EQ(channel_history(13, id_of(second.back()), kNow), json::array{});
    // Channel 12 fills its first page with filler already, so its oldest row is past the start and
    // there is no second page.
    EXPECT_EQ(channel_history(12, id_of(channel_history(12, std::nullopt, kNow).back()), kNow), json::array{});

    // Every channel with history, on the real clock: ids fall across pages and
    // the start is reached within a few pages.
    for (std::uint64_t channel : {12u, 13u, 14u, 17u, 18u, 22u, 23u, 30u, 31u, 32u, 33u, 34u}) {
        std::optional<std::uint64_t> before;
        int pages = 0;
        for (;;) {
            const json::array page = channel_history(channel, before);
            if (page.empty()) break;
            // At most three pages may hold messages. The assertion also ends the loop if a channel
            // never reached its start.
            ASSERT_LT(++pages, 4) << channel;
            for (const auto& entry : page) {
                const std::uint64_t id = id_of(entry);
                // The last id is carried over from page to page, so this also checks the step from
                // the end of one page to the top of the next.
                if (before) {
                    EXPECT_LT(id, *before) << channel;
                }
                before = id;
            }
        }
        EXPECT_GE(pages, 1) << channel;
    }
}

TEST(ChannelHistory, AgeOfTheAnchorPicksTheFillerCycle) {
    struct Case {
        std::uint64_t age_ms;
        std::optional<std::size_t> first_filler;
    };
    // The filler cycle is the anchor's age divided by 8,500,000 ms, rounded down: 8,499,999 gives
    // 0, 8,500,000 gives 1 and 25,499,999 gives 2. At three cycles, 25,500,000 ms, the channel has
    // reached its start and the page is empty.
    for (const Case& c : {Case{0, 0}, Case{8'499'999, 0}, Case{8'500'000, 1}, Case{16'999'999, 1},
                          Case{17'000'000, 2}, Case{25'499'999, 2}, Case{25'500'000, std::nullopt}}) {
        const json::array page = channel_history(22, snowflake_at(kNow - c.age_ms), kNow);
        if (!c.first_filler) {
            EXPECT_EQ(page, json::array{}) << c.age_ms;
            continue;
        }
        ASSERT_EQ(page.size(), 50u) << c.age_ms;
        EXPECT_EQ(page[0].at("content"), json::value(FILLER_ROWS[*c.first_filler].text)) << c.age_ms;
    }
    // An anchor in the future counts as no age.
    EXPECT_EQ(channel_history(22, snowflake_at(kNow + 60'000), kNow).size(), 50u);
}

TEST(ChannelHistory, ChannelsWithoutHistoryAreEmpty) {
    // The list takes in the gaps between the channels with history, numbers beyond them and one
    // very large number, which must give an empty page rather than an error.
    for (std::uint64_t channel : {0u, 10u, 11u, 15u, 16u, 19u, 20u, 21u, 24u, 25u, 26u, 27u, 28u, 29u, 35u, 100u, 1u << 30}) {
        EXPECT_EQ(channel_history(channel, std::nullopt, kNow), json::array{}) << channel;
        // An age of one minute falls in the first filler cycle, so a channel with history would
        // return a full page here.
        EXPECT_EQ(channel_history(channel, snowflake_at(kNow - 60'000), kNow), json::array{}) << channel;
    }
}

TEST(ChannelHistory, HistoryMessagesSpaceRecentRowsThenFiller) {
    const HistoryRow rows[] = {{1001, "one"}, {1002, "two"}, {1003, "three"}};
    // Three recent rows are followed by 47 filler rows to make up the count of 50. The page offset
    // shifts only the choice of filler.
    HistoryPage page{.channel_id = 30, .anchor_ms = kNow, .recent_count = 3, .paging = false, .rows = rows,
                     .page_offset = 2, .count = 50};
    const json::array first = history_messages(page);
    ASSERT_EQ(first.size(), 50u);
    EXPECT_EQ(first[0].at("content"), json::value("three"));
    EXPECT_EQ(first[2].at("content"), json::value("one"));
    // The oldest recent row is three steps of 170,000 ms back, which makes 510,000. The filler row
    // after it adds 18,000,000, which makes 18,510,000.
    EXPECT_EQ(id_time_ms(id_of(first[2])), kNow - 510'000);
    EXPECT_EQ(id_time_ms(id_of(first[3])), kNow - 18'510'000);
    EXPECT_EQ(first[3].at("content"), json::value(FILLER_ROWS[(3 + 2) % 6].text));

    page.paging = true;
    // With no recent rows the filler starts at index 0, so the first text is FILLER_ROWS[(0 + 2) %
    // 6] and its time is one filler step before the anchor.
    page.recent_count = 0;
    const json::array later = history_messages(page);
    EXPECT_EQ(later[0].at("content"), json::value(FILLER_ROWS[2].text));
    EXPECT_EQ(id_time_ms(id_of(later[0])), kNow - 18'000'000);

    // Before the service's epoch the time part is 0 and the index stays.
    page.anchor_ms = SERVICE_EPOCH_MS + 1000;
    // One second after the epoch, a single filler step back already falls before it. A time part
    // that went negative would wrap into a huge id, so only the row's index, 4, is left.
    EXPECT_EQ(id_of(history_messages(page)[4]), 4u);
}

// Every sample message reads through the model's message readers, from the
// JSON value and from its JSON text, into the same record.
void expect_reads(const json::value& message) {
    const std::string text = json::serialize(message);
    auto from_value = discord::model::Message::deserialize_value_ref(message);
    // A failed assertion leaves only this helper; the calling test goes on with its next message.
    ASSERT_TRUE(from_value) << from_value.error().text() << "\n" << text;
    auto from_text = discord::model::Message::deserialize_json_str(text);
    ASSERT_TRUE(from_text) << from_text.error().text() << "\n" << text;
    // The JSON value and its text take separate reading paths, and this is what keeps the two in
    // agreement.
    EXPECT_EQ(*from_value, *from_text) << text;
    auto converted = to_message(message);
    ASSERT_TRUE(converted) << text;
    EXPECT_EQ(*converted, *from_value);
    EXPECT_EQ(converted->id.get(), id_of(message));
}

TEST(ChannelHistory, EverySampleMessageReadsThroughTheModelReaders) {
    std::size_t checked = 0;
    for (std::uint64_t channel = 0; channel < 40; ++channel) {
        const json::array first = channel_history(channel, std::nullopt, kNow);
        for (const auto& message : first) expect_reads(message), ++checked;
        if (!first.empty()) {
            // The second page is read as well because some channels show filler only there;
            // channel 13 is one of them.
            for (const auto& message : channel_history(channel, id_of(first.back()), kNow)) expect_reads(message);
        }
        // to_messages drops entries it can't read, so an equal size means none were lost.
        EXPECT_EQ(to_messages(first).size(), first.size()) << channel;
    }
    // Without this the test would pass even if every channel came back empty.
    EXPECT_GT(checked, 0u);

    // The records carry what the markers put in.
    const auto general = to_messages(channel_history(12, std::nullopt, kNow));
    // Page index i is script row 14 - i in channel 12, so the entries looked at here are script
    // rows 14, 13 and 10. Reordering the script breaks these indexes.
    EXPECT_EQ(general[0].sticker_items.at(0).format_type, 3);
    EXPECT_EQ(general[1].components.at(0).components.size(), 4u);
    EXPECT_EQ(general[4].flags, 32u);
    ASSERT_TRUE(general[4].thread);
    // The thread started from a message has the same id as the message.
    EXPECT_EQ(general[4].thread->id, general[4].id);
    const auto dev = to_messages(channel_history(13, std::nullopt, kNow));
    ASSERT_EQ(dev[0].message_snapshots.size(), 1u);
    EXPECT_TRUE(dev[0].message_snapshots[0].message->content.starts_with(WELCOME_PREFIX));
    const auto links = to_messages(channel_history(14, std::nullopt, kNow));
    EXPECT_EQ(links[2].attachments.size(), 2u);
    EXPECT_EQ(links[9].embeds.size(), 4u);
}

// ---- Filters and readers ----

TEST(DemoFilters, MentionsOfTheDemoAccount) {
    struct Case {
        json::value message;
        bool mentions;
    };
    // The check is a plain, case-sensitive search for a substring, so "somewhere@herein" counts
    // and "@Everyone" does not. The form "<@!1000>" is not matched, and a message without string
    // content never mentions anyone.
    const std::vector<Case> cases = {
        {stored("1", "hi <@1000>"), true},
        {stored("1", "hey @everyone"), true},
        {stored("1", "look @here"), true},
        {stored("1", "somewhere@herein"), true},
        {stored("1", "hey @Everyone"), false},
        {stored("1", "hi <@!1000>"), false},
        {stored("1", "hi <@1001>"), false},
        {json::object{{"id", "1"}}, false},
        {json::object{{"content", 5}}, false},
        {json::value("@here"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(mentions_me(c.message), c.mentions) << json::serialize(c.message);

    json::array list;
    for (const Case& c : cases) list.push_back(c.message);
    // Kept messages stay in their order; the four that match are the first four cases.
    const json::array kept = keep_mentions(std::move(list));
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0], cases[0].message);
    EXPECT_EQ(kept[3], cases[3].message);
}

TEST(DemoFilters, SearchLowerCasesTheContent) {
    struct Case {
        std::string_view query;
        std::string_view content;
        bool found;
    };
    // Only the content is lower-cased, so the caller must pass a query already in lower case:
    // "HELLO" does not find "HELLO". An empty query matches any string content, even an empty one.
    // Lower-casing covers Unicode and may lengthen the text, as U+0130 becomes an i followed by
    // U+0307.
    for (const Case& c : {Case{"hello", "Say HELLO there", true}, Case{"HELLO", "Say HELLO there", false},
                          Case{"here", "look @here", true}, Case{"", "", true}, Case{"école", "ÉCOLE", true},
                          Case{"i\u0307", "\u0130stanbul", true}, Case{"xyz", "abc", false}}) {
        EXPECT_EQ(matches_search(c.query, stored("1", c.content)), c.found) << c.query << " in " << c.content;
    }
    // Content that is missing or not a string is no match, even for the empty query.
    EXPECT_FALSE(matches_search("", json::object{{"content", 5}}));
    EXPECT_FALSE(matches_search("", json::object{{"id", "1"}}));
    // The sigma at the end of a word has its own lower-case form, so the mapping can't go one
    // character at a time without looking at its neighbours.
    EXPECT_EQ(lower_case("ÀÉÎ Straße ΣΑΣ"), "àéî straße σας");

    DemoState state;
    remember_message(state, stored("1", "Ping @here"));
    remember_message(state, stored("2", "nothing"));
    remember_message(state, json::object{{"id", "3"}});
    const auto pinged = find_remembered(state, [](const json::value& m) { return matches_search("ping", m); });
    ASSERT_EQ(pinged.size(), 1u);
    EXPECT_EQ(pinged[0].at("id"), json::value("1"));
    // Message 3 has no content, so the empty query finds two of the three.
    EXPECT_EQ(find_remembered(state, [](const json::value& m) { return matches_search("", m); }).size(), 2u);
    EXPECT_EQ(find_remembered(state, [](const json::value&) { return true; }).size(), 3u) << "the store is unchanged";
}

TEST(DemoFilters, ToMessageTakesObjectsAndArraysOnly) {
    EXPECT_FALSE(to_message(json::value(5)));
    EXPECT_FALSE(to_message(json::value("text")));
    EXPECT_FALSE(to_message(json::object{{"id", "1"}, {"author", 5}})) << "a reader failure gives none";
    auto extra = to_message(json::object{{"id", "7"}, {"unknown_key", json::array{1, 2}}});
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->id.get(), 7u);
    // An array is read by position, with the id first and the channel id second.
    auto array_form = to_message(json::array{"8", "9"});
    ASSERT_TRUE(array_form);
    EXPECT_EQ(array_form->id.get(), 8u);
    EXPECT_EQ(array_form->channel_id.get(), 9u);

    EXPECT_TRUE(to_messages(json::array{}).empty());
    EXPECT_TRUE(to_messages(json::array{5, "x", nullptr}).empty());
    // The unreadable 5 is skipped, and the rest keep the order they came in rather than being
    // sorted by id.
    const auto kept = to_messages(json::array{json::object{{"id", "3"}}, 5, json::object{{"id", "2"}}});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id.get(), 3u);
    EXPECT_EQ(kept[1].id.get(), 2u);
}

TEST(DemoFilters, NicknameOfARequestBody) {
    // No body at all gives no value, while a body without the key, or one that isn't an object,
    // gives a JSON null. Callers can tell the two apart. A nickname that is present passes through
    // unchecked, even as a number.
    EXPECT_EQ(request_nickname(std::nullopt), std::nullopt);
    EXPECT_EQ(request_nickname(json::object{{"nickname", "Crabby"}}), json::value("Crabby"));
    EXPECT_EQ(request_nickname(json::object{{"nickname", 5}}), json::value(5));
    EXPECT_EQ(request_nickname(json::object{{"nickname", nullptr}}), json::value(nullptr));
    EXPECT_EQ(request_nickname(json::object{{"nick", "Crabby"}}), json::value(nullptr));
    EXPECT_EQ(request_nickname(json::value("Crabby")), json::value(nullptr));
}

// ---- Profiles ----

TEST(DemoProfiles, EveryUserHasAProfileThatReads) {
    const json::object bot = user_profile(1004, std::nullopt);
    EXPECT_EQ(bot.at("user_profile").at("bio"), json::value("I answer `ping`."));
    EXPECT_EQ(bot.at("user_profile").at("pronouns"), json::value(""));
    // Without a server id there is no membership to show, but the key stays and holds null.
    EXPECT_TRUE(bot.at("guild_member").is_null());

    const json::object stranger = user_profile(4242, std::nullopt);
    // An unknown user gets empty texts and a default colour, so a profile exists for any id.
    EXPECT_EQ(stranger.at("user_profile"),
              (json::object{{"bio", ""}, {"pronouns", ""}, {"accent_color", 5793266}}));
    EXPECT_EQ(stranger.at("user"), json::value(user(4242)));

    for (std::uint64_t id : {1000u, 1001u, 1002u, 1003u, 1004u, 1005u, 4242u}) {
        const json::object profile = user_profile(id, std::nullopt);
        // The number of keys is the same for known and unknown users, as are the two shared
        // servers below.
        EXPECT_EQ(profile.size(), 7u);
        EXPECT_EQ(profile.at("badges"), json::array{});
        EXPECT_EQ(profile.at("mutual_guilds"), (json::array{json::object{{"id", "10"}}, json::object{{"id", "20"}}}));
        auto read = discord::model::UserProfile::visit_value_object_ref(profile);
        ASSERT_TRUE(read) << read.error().text();
        EXPECT_EQ(read->user.id.get(), id);
    }
}

// Marlow's board and connections read as the service's, and the demo names
// every game on it.
TEST(DemoProfiles, MarlowsBoardNamesItsGames) {
    auto read = discord::model::UserProfile::visit_value_object_ref(user_profile(1001, std::nullopt));
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_EQ(read->widgets.size(), 3u);
    EXPECT_EQ(read->widgets[0].data.type, "favorite_games");
    EXPECT_EQ(read->widgets[0].data.games[0].tags, (std::vector<std::string>{"co_op", "relaxing"}));
    EXPECT_EQ(read->connected_accounts.size(), 2u);
    const auto games = read->game_ids();
    // sample_games leaves out ids it doesn't know, so equal sizes mean that every game on the
    // board has an entry.
    EXPECT_EQ(sample_games(games).size(), games.size());
    EXPECT_TRUE(sample_games(std::vector{discord::model::Id(4242)}).empty()) << "other games are unknown";
    EXPECT_TRUE(discord::model::UserProfile::visit_value_object_ref(user_profile(1002, std::nullopt))->widgets.empty());
}

TEST(DemoProfiles, ServerMembershipMatchesTheMemberList) {
    // The join date is worked out from the real clock, 400 days back, so readings before and after
    // the call bound it.
    const std::uint64_t before = now_ms();
    const json::object shown = user_profile(1001, 10);
    const std::uint64_t after = now_ms();
    const json::object& member = shown.at("guild_member").as_object();
    EXPECT_EQ(member.size(), 2u);
    EXPECT_EQ(member.at("roles"), json::value(member_roles(1001, 10)));
    EXPECT_EQ(member.at("roles").as_array().size(), 1u);
    // 400 days of 86,400,000 ms each.
    constexpr std::int64_t days_400 = 34'560'000'000;
    const std::string joined(member.at("joined_at").as_string());
    // The timestamps are compared as text, which needs format_timestamp to write them so that they
    // sort in time order.
    EXPECT_GE(joined, format_timestamp(static_cast<std::int64_t>(before) - days_400));
    EXPECT_LE(joined, format_timestamp(static_cast<std::int64_t>(after) - days_400));
    // A member without roles has an empty array, not null.
    EXPECT_EQ(user_profile(1000, 20).at("guild_member").at("roles"), json::array{});
    auto read = discord::model::UserProfile::visit_value_object_ref(shown);
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_TRUE(read->guild_member);
}

}  // namespace
}  // namespace kestrava::demo
