/*
 * Checks the rules behind reactions and polls: the requests for a reaction's users, the labels and
 * matching of emoji, the sentence and names shown for those users, and a poll's figures, time left
 * and choices. The builders reaction and poll_of make the model objects, and rfc3339 turns a time
 * point into the expiry text that poll_time_text reads. The interface language is set outside any
 * object and outlasts the test that sets it, so a test that changes it has to set it again at its
 * end.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <ctime>

#include "chat/poll_rules.hpp"
#include "chat/reaction_rules.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using namespace std::chrono_literals;

Reaction reaction(std::optional<std::uint64_t> id, std::optional<std::string> name, std::uint32_t count) {
    Reaction r;
    // Without an id the emoji keeps its default one, which the request key writes as 0, as in
    // "rxl:9:0:👍:12".
    if (id) r.emoji.id = Id(*id);
    r.emoji.name = std::move(name);
    r.count = count;
    return r;
}

TEST(Reactors, KeyAndPathByteForByte) {
    const auto custom = card_reactors_request(Id(7), Id(9), reaction(42, "party", 3));
    // The count closes the key, so a reaction whose count changes gets a new key. The prefixes rx
    // and rxl keep the card's key apart from the window's for the same message and emoji.
    EXPECT_EQ(custom.key, "rx:9:42:party:3");
    EXPECT_EQ(custom.path, "/channels/7/messages/9/reactions/party%3A42?limit=3&type=0");
    const auto window_custom = window_reactors_request(Id(7), Id(9), reaction(42, "party", 3));
    EXPECT_EQ(window_custom.key, "rxl:9:42:party:3");
    EXPECT_EQ(window_custom.path, "/channels/7/messages/9/reactions/party%3A42?limit=100&type=0");
    const auto unicode = window_reactors_request(Id(7), Id(9), reaction(std::nullopt, "👍", 12));
    EXPECT_EQ(unicode.key, "rxl:9:0:👍:12");
    // An emoji without an id goes into the path by its name alone, as escaped UTF-8: the four
    // bytes F0 9F 91 8D. A custom one is name, colon and id, with the colon escaped as %3A.
    EXPECT_EQ(unicode.path, "/channels/7/messages/9/reactions/%F0%9F%91%8D?limit=100&type=0");
    // Form encoding is not the usual path escaping, which would write the space as %20 and leave
    // the tilde alone.
    EXPECT_EQ(ReactionEmoji::form_encode("a b*~-._"), "a+b*%7E-._");
}

TEST(Reactors, LabelsAndMatching) {
    EXPECT_EQ(emoji_label(reaction(42, "party", 1).emoji), ":party:");
    EXPECT_EQ(emoji_label(reaction(42, std::nullopt, 1).emoji), "::");
    EXPECT_EQ(emoji_label(reaction(std::nullopt, "👍", 1).emoji), ":thumbsup:");
    // With neither id nor name there is no picture to point to, so the result is empty instead of
    // an address.
    EXPECT_EQ(emoji_image_url(reaction(std::nullopt, std::nullopt, 1).emoji, 48), std::nullopt);
    const std::vector<Reaction> list{reaction(std::nullopt, "👍", 1), reaction(42, "party", 2)};
    // Custom emoji match by id: 42 is found under another name, while 43 is not found though
    // "party" is in the list. No match gives 0, the same value as a match on the first entry, so 0
    // alone does not prove a match.
    EXPECT_EQ(reaction_index(list, reaction(42, "renamed", 0).emoji), 1u);
    EXPECT_EQ(reaction_index(list, reaction(43, "party", 0).emoji), 0u);
}

TEST(Reactors, SentenceOfTheHoverCard) {
    struct Case {
        std::vector<std::string> names;
        std::uint32_t count;
        std::string want;
    };
    // The others are the count less the names given: 7 - 3 = 4. A count below the number of names,
    // as in the last case, adds no others instead of wrapping round below zero. Without names the
    // label stands alone, even with a count of 5.
    const Case cases[]{
        {{}, 5, ":x:"},
        {{"A"}, 1, "A reacted with :x:"},
        {{"A", "B"}, 2, "A and B reacted with :x:"},
        {{"A", "B", "C"}, 3, "A, B and C reacted with :x:"},
        {{"A", "B", "C"}, 4, "A, B, C and 1 other reacted with :x:"},
        {{"A", "B", "C"}, 7, "A, B, C and 4 others reacted with :x:"},
        {{"A", "B"}, 1, "A and B reacted with :x:"},
    };
    for (const Case& c : cases) EXPECT_EQ(reactors_sentence(c.names, c.count, ":x:"), c.want);
}

// The names are joined as the interface language joins a list, and the verb
// agrees with one person or several.
TEST(Reactors, SentenceJoinsTheNamesAsTheLanguageDoes) {
    struct Case {
        const char* language;
        std::vector<std::string> names;
        std::uint32_t count;
        std::string want;
    };
    // The verb follows the number of people, not of names: "A" with a count of 2 is one name and
    // one other, so it takes the plural "reagiram".
    const Case cases[]{
        {"pt-BR", {"A", "B", "C"}, 3, "A, B e C reagiram com :x:"},
        {"pt-BR", {"A"}, 1, "A reagiu com :x:"},
        {"pt-BR", {"A"}, 2, "A e mais 1 reagiram com :x:"},
        {"ru", {"A", "B", "C"}, 3, "A, B и C реагируют: :x:"},
        {"ja", {"A", "B", "C"}, 3, "A、B、Cが:x:でリアクションしました"},
        {"de", {"A", "B"}, 2, "A und B haben mit :x: reagiert"},
    };
    for (const Case& c : cases) {
        kestrava::i18n::set_language(c.language);
        EXPECT_EQ(reactors_sentence(c.names, c.count, ":x:"), c.want) << c.language;
    }
    // Without this call the German of the last case would still be set in the tests that follow,
    // some of which compare English text such as "1 vote".
    kestrava::i18n::set_language("");
}

TEST(Reactors, NamesPreferTheMemberNick) {
    Store store = testing::world();
    store.members[GuildUser{testing::kGuild, Id(5)}].nick = "Nick";
    // Users 7 and 8 and the bare 3 test the fallbacks: an empty global name gives way to the user
    // name, while an entry with no name at all, or one that is no object, is skipped without
    // losing the rest.
    const auto users = boost::json::parse(R"([
        {"id": "5", "username": "five", "global_name": "Five"},
        {"id": "6", "username": "six", "global_name": "Six"},
        {"id": "7", "username": "seven", "global_name": ""},
        {"id": "8"}, 3])");
    EXPECT_EQ(reactor_names(users, store, testing::kGuild), (std::vector<std::string>{"Nick", "Six", "seven"}));
    EXPECT_EQ(reactor_names(users, store, std::nullopt), (std::vector<std::string>{"Five", "Six", "seven"}));
    // An error answer is an object, not a list, and has to give no names instead of throwing.
    EXPECT_TRUE(reactor_names(boost::json::parse(R"({"message": "no"})"), store, std::nullopt).empty());
}

TEST(ReactionsWindow, NamesAreTheNicknameHereThenTheGlobalNameThenTheUserName) {
    Store store = testing::world();
    discord::model::Relationship friendship;
    friendship.id = Id(2);
    friendship.nickname = "Bobby";
    store.relationships[Id(2)] = friendship;
    discord::model::User bob = testing::user(2, "bob");
    bob.global_name = "Bob G";
    discord::model::User sam = testing::user(4, "sam");
    sam.global_name = "";
    const struct {
        std::optional<Id> guild;
        Id channel;
        // Held by reference, so bob and sam must be declared before the table and outlive it.
        const discord::model::User& user;
        std::string expected;
    } cases[] = {
        {testing::kGuild, testing::kChannel, sam, "Sam"},     // the member nick in the server
        {testing::kGuild, testing::kChannel, bob, "Bob G"},   // a friend nickname counts only in a direct message
        {std::nullopt, testing::kDm, bob, "Bobby"},
        {std::nullopt, testing::kDm, sam, "sam"},             // an empty global name falls to the user name
    };
    for (const auto& c : cases) EXPECT_EQ(reactor_display_name(store, c.guild, c.channel, c.user), c.expected) << c.expected;
}

TEST(ReactionsWindow, SizeIsClampedToTheScreenLess32) {
    // The wanted size of 480 by 440 fits the first screen. The second leaves 400 - 32 = 368 by 300
    // - 32 = 268, and both sides shrink.
    EXPECT_EQ(reactions_window_size(1920, 1080), (WindowSize{480, 440}));
    EXPECT_EQ(reactions_window_size(400, 300), (WindowSize{368, 268}));
}

// Answer ids start at 1, not 0: poll_of({1, 2}, 2) gives answer 1 one vote and answer 2 two, the
// latter marked as one's own. With mine empty no answer is marked, since an empty optional equals
// no number.
Poll poll_of(std::vector<std::uint32_t> counts, std::optional<std::uint32_t> mine = {}) {
    Poll poll;
    discord::model::PollResults results;
    for (std::uint32_t i = 0; i < counts.size(); ++i) {
        discord::model::PollAnswer answer;
        answer.answer_id = i + 1;
        poll.answers.push_back(answer);
        results.answer_counts.push_back({i + 1, counts[i], mine == i + 1});
    }
    poll.results = results;
    return poll;
}

TEST(Polls, PercentagesRoundHalfAwayFromZero) {
    EXPECT_EQ(vote_percent(1, 3), 33u);
    EXPECT_EQ(vote_percent(2, 3), 67u);
    EXPECT_EQ(vote_percent(1, 2), 50u);
    EXPECT_EQ(vote_percent(1, 8), 13u);  // 12.5
    // A poll without votes has a total of 0, which must not be divided by.
    EXPECT_EQ(vote_percent(0, 0), 0u);
    const auto figures = poll_figures(poll_of({1, 2}, 2), std::chrono::system_clock::now());
    EXPECT_EQ(figures.total, 3u);
    EXPECT_EQ(figures.top, 2u);
    EXPECT_TRUE(figures.voted);
    EXPECT_FALSE(figures.closed);
    EXPECT_EQ(votes_text(1), "1 vote");
    EXPECT_EQ(votes_text(0), "0 votes");
}

std::string rfc3339(std::chrono::sys_seconds at) {
    // gmtime_r splits the time in UTC, which is what makes the fixed +00:00 true on a machine in
    // another time zone. The text is 25 characters and a closing zero, within the 32 bytes.
    const std::time_t t = at.time_since_epoch().count();
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &parts);
    return text;
}

TEST(Polls, TimeLeft) {
    const auto now = std::chrono::sys_seconds(std::chrono::sys_days(std::chrono::year_month_day(
        std::chrono::year(2026), std::chrono::month(12), std::chrono::day(18))));
    struct Case {
        std::chrono::seconds left;
        std::string want;
    };
    // Time is cut down to whole units: 3599 s is 59 full minutes and 47 h one full day. Under a
    // minute still shows 1m, and exactly 0 s already counts as closed.
    const Case cases[]{{30s, "1m left"},   {3599s, "59m left"}, {3600s, "1h left"},
                       {47h, "1d left"},   {0s, "Poll closed"}, {-5s, "Poll closed"}};
    Poll poll = poll_of({0});
    for (const Case& c : cases) {
        poll.expiry = rfc3339(now + c.left);
        EXPECT_EQ(poll_time_text(poll, now), c.want) << *poll.expiry;
    }
    poll.expiry = "not a time";
    EXPECT_EQ(poll_time_text(poll, now), "");
    // An expiry that cannot be read gives no text, but a finalized result closes the poll whatever
    // its expiry says.
    poll.results->is_finalized = true;
    EXPECT_EQ(poll_time_text(poll, now), "Poll closed");
    EXPECT_TRUE(poll_figures(poll, now).closed);
}

TEST(Polls, ChoicesBeforeVoting) {
    std::vector<std::uint32_t> single;
    // With false a new choice replaces the old one, and choosing the same answer again clears it.
    // With true, below, each answer is switched by itself, so 1, 3, 1 leaves 3.
    toggle_choice(single, 1, false);
    toggle_choice(single, 2, false);
    EXPECT_EQ(single, (std::vector<std::uint32_t>{2}));
    toggle_choice(single, 2, false);
    EXPECT_TRUE(single.empty());
    std::vector<std::uint32_t> multi;
    toggle_choice(multi, 1, true);
    toggle_choice(multi, 3, true);
    toggle_choice(multi, 1, true);
    EXPECT_EQ(multi, (std::vector<std::uint32_t>{3}));
    PollFigures figures;
    EXPECT_FALSE(shows_results(figures, false));
    EXPECT_TRUE(shows_results(figures, true));
    figures.voted = true;
    EXPECT_TRUE(shows_results(figures, false));
}

}  // namespace
}  // namespace kestrava::chat
