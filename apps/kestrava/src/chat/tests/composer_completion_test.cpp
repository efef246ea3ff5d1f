#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chat/composer_completion.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;

TEST(CompletionTrigger, WordAtTheCaret) {
    struct Case {
        std::string text;
        std::size_t caret;
        std::optional<CompletionTrigger> expected;
    } cases[] = {
        {"@", 1, CompletionTrigger{0, '@', ""}},
        {"hi @al there", 6, CompletionTrigger{3, '@', "al"}},
        {"hi @al there", 7, std::nullopt},  // after the blank: a new, empty word
        {"#gen", 4, CompletionTrigger{0, '#', "gen"}},
        {":a", 2, std::nullopt},            // ":" wants two characters
        {":ab", 3, CompletionTrigger{0, ':', "ab"}},
        {":a-b", 4, std::nullopt},
        {":thumbs_up+1", 12, CompletionTrigger{0, ':', "thumbs_up+1"}},
        {"x:ab", 4, std::nullopt},          // the trigger must start the word
        {"é @ü", 4, CompletionTrigger{2, '@', "ü"}},
        {"@abc", 9, std::nullopt},          // caret past the text
        {"@" + std::string(32, 'a'), 33, CompletionTrigger{0, '@', std::string(32, 'a')}},
        {"@" + std::string(33, 'a'), 34, std::nullopt},  // longer than 33 characters
        {"line\n#x", 7, CompletionTrigger{5, '#', "x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(completion_trigger(c.text, c.caret), c.expected) << c.text << " @" << c.caret;
}

std::vector<std::string> lefts(const Completions& completions) {
    std::vector<std::string> out;
    for (const auto& s : completions.suggestions) out.push_back(s.left);
    return out;
}

TEST(Completions, PeopleByPrefixThenContainsThenGroupMentionsAndRoles) {
    Store store = world();
    store.users[Id(5)] = user(5, "alice");
    store.users[Id(6)] = user(6, "malick");
    store.members[GuildUser{kGuild, Id(6)}] = GuildMember{};
    store.members[GuildUser{kGuild, Id(5)}] = GuildMember{};
    const auto at = [&](std::string query) { return build_completions(store, kChannel, {0, '@', std::move(query)}); };

    const Completions ali = at("ALI");
    EXPECT_EQ(lefts(ali), (std::vector<std::string>{"alice", "malick"}));  // the prefix match first
    EXPECT_EQ(ali.header, "Members matching @ALI");
    EXPECT_EQ(ali.suggestions[0].inserted, "@alice ");
    // "lic" is inside both names.
    EXPECT_THAT(lefts(at("lic")), ::testing::UnorderedElementsAre("alice", "malick"));
    EXPECT_EQ(lefts(at("mal")), (std::vector<std::string>{"malick"}));
    const auto m = lefts(at("m"));
    ASSERT_GE(m.size(), 3u);
    EXPECT_EQ(m.back(), "@mod team");  // the role comes after the people
    // Group mentions while "everyone" or "here" begins with the query.
    EXPECT_EQ(lefts(at("ever")), (std::vector<std::string>{"@everyone"}));
    EXPECT_TRUE(at("everyone1").suggestions.empty());
    const Completions all = at("");
    EXPECT_EQ(all.header, "Members");
    std::vector<hosts::SuggestionRow> kinds;
    for (const auto& s : all.suggestions) kinds.push_back(s.kind);
    EXPECT_EQ(std::ranges::count(kinds, hosts::SuggestionRow::everyone), 1);
    EXPECT_EQ(std::ranges::count(kinds, hosts::SuggestionRow::here), 1);
    EXPECT_EQ(kinds.back(), hosts::SuggestionRow::role);  // the @everyone role itself is left out
    EXPECT_EQ(std::ranges::count(kinds, hosts::SuggestionRow::role), 1);
}

TEST(Completions, NoGroupMentionsInAPlainDm) {
    Store store = world();
    for (const auto& s : build_completions(store, kDm, {0, '@', ""}).suggestions)
        EXPECT_EQ(s.kind, hosts::SuggestionRow::person);
    store.channels[kDm].type = discord::model::ChannelType::group_dm;
    EXPECT_EQ(lefts(build_completions(store, kDm, {0, '@', "h"})), (std::vector<std::string>{"@here"}));
}

TEST(Completions, ChannelsBySubsequenceLastAndShownWithDots) {
    Store store = world();
    discord::model::Channel dotted = store.channels[kChannel];
    dotted.id = Id(202);
    dotted.name = "a・b";
    dotted.position = 2;
    store.channels[dotted.id] = dotted;
    const Completions gnrl = build_completions(store, kChannel, {0, '#', "gnrl"});
    EXPECT_EQ(lefts(gnrl), (std::vector<std::string>{"general"}));
    EXPECT_EQ(gnrl.header, "Text channels matching #gnrl");
    EXPECT_TRUE(build_completions(store, kChannel, {0, '@', "gnrl"}).suggestions.empty());
    const Completions dots = build_completions(store, kChannel, {0, '#', "a"});
    const auto found = std::ranges::find(dots.suggestions, std::string("#a・b "), &CompletionSuggestion::inserted);
    ASSERT_NE(found, dots.suggestions.end());
    EXPECT_EQ(found->left, "a · b");
}

TEST(Completions, EmojiOfThisServerFirstAndAsMarkup) {
    Store store = world();
    discord::model::GuildEmoji party;
    party.id = Id(42);
    party.name = "party";
    discord::model::GuildEmoji moving = party;
    moving.id = Id(43);
    moving.name = "partyspin";
    moving.animated = true;  // animated needs premium
    store.guilds[kGuild].emojis = {party, moving};
    const Completions found = build_completions(store, kChannel, {0, ':', "party"});
    ASSERT_FALSE(found.suggestions.empty());
    EXPECT_EQ(found.suggestions[0].inserted, "<:party:42> ");
    EXPECT_EQ(found.header, "Emoji matching :party");
    EXPECT_LE(found.suggestions.size(), hosts::kMaxEmojiSuggestions);
    EXPECT_EQ(std::ranges::count(found.suggestions, std::string("<a:partyspin:43> "), &CompletionSuggestion::inserted), 0);
    store.me->premium_type = 2;
    const Completions premium = build_completions(store, kChannel, {0, ':', "party"});
    EXPECT_EQ(std::ranges::count(premium.suggestions, std::string("<a:partyspin:43> "), &CompletionSuggestion::inserted), 1);
    // Unicode emoji are offered by name.
    const Completions smile = build_completions(store, kChannel, {0, ':', "smile"});
    ASSERT_FALSE(smile.suggestions.empty());
    EXPECT_TRUE(smile.suggestions[0].left.starts_with(":smile"));
}

TEST(Completions, UnicodeEmojiComeInTheSkinToneAndAreMarkedForTheRecentList) {
    const Store store = world();
    const auto first = [&](std::string query, std::uint8_t tone) {
        const Completions found = build_completions(store, kChannel, {0, ':', std::move(query)}, tone);
        return found.suggestions.empty() ? CompletionSuggestion{} : found.suggestions.front();
    };
    struct Case {
        const char* query;
        std::uint8_t tone;
        std::string inserted;
    } cases[] = {
        {"thumbsup", 0, "\U0001F44D\uFE0F "},  // as the table spells it
        {"thumbsup", 3, "\U0001F44D\U0001F3FD "},  // medium
        {"thumbsup", 5, "\U0001F44D\U0001F3FF "},  // dark
        {"joy", 3, "\U0001F602 "},                  // no toned form: as it is
    };
    for (const auto& c : cases) {
        const CompletionSuggestion row = first(c.query, c.tone);
        EXPECT_EQ(row.inserted, c.inserted) << c.query << " tone " << int(c.tone);
        EXPECT_TRUE(row.unicode_emoji) << c.query;
    }
}

TEST(Completions, OtherServersEmojiFollowTheChannelsExternalEmojiPermission) {
    Store store = world();
    discord::model::Guild other;
    other.id = Id(101);
    other.name = "elsewhere";
    discord::model::GuildEmoji wave;
    wave.id = Id(77);
    wave.name = "wavey";
    wave.managed = true;  // usable without premium where external emoji are allowed
    other.emojis = {wave};
    store.guilds[other.id] = other;
    store.guild_ids = {kGuild, other.id};
    store.my_roles[kGuild] = {};
    const auto offered = [&](Id channel) {
        const Completions found = build_completions(store, channel, {0, ':', "wavey"});
        return std::ranges::count(found.suggestions, std::string("<:wavey:77> "), &CompletionSuggestion::inserted) == 1;
    };
    constexpr std::uint64_t kSend = 1ull << 11, kExternal = 1ull << 18;
    struct Case {
        const char* name;
        std::optional<std::uint64_t> everyone;  // none: the permissions are not known
        Id channel;
        bool expected;
    } cases[] = {
        {"forbidden in the channel", kSend, kChannel, false},
        {"allowed in the channel", kSend | kExternal, kChannel, true},
        {"permissions not known yet", std::nullopt, kChannel, true},
        {"a direct conversation", kSend, kDm, true},
    };
    for (const auto& c : cases) {
        store.guilds[kGuild].roles[0].permissions = c.everyone ? std::to_string(*c.everyone) : "";
        if (c.everyone) store.my_roles[kGuild] = {};
        else store.my_roles.erase(kGuild);
        EXPECT_EQ(offered(c.channel), c.expected) << c.name;
        EXPECT_EQ(may_use_external_emoji(store, store.channels.at(c.channel)), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kestrava::chat
