// The suggestion builders: people by prefix then substring, channels, dates
// and the fixed value lists.

#include <gtest/gtest.h>

#include "pages/search_suggestions.hpp"

namespace {

using namespace kestrava::search;

// The global name and nickname are absent unless given, so a test can state exactly which name a
// match has to come from.
UserCandidate person(std::uint64_t id, std::string name, std::optional<std::string> global = std::nullopt,
                     std::optional<std::string> nick = std::nullopt) {
    UserCandidate c;
    c.user.id = discord::model::Id(id);
    c.user.username = std::move(name);
    c.user.global_name = std::move(global);
    c.nickname = std::move(nick);
    return c;
}

// std::get throws if an entry is not a person, so a suggestion of the wrong kind fails the test
// instead of being passed over.
std::vector<std::uint64_t> ids_of(const std::vector<SearchSuggestion>& entries) {
    std::vector<std::uint64_t> ids;
    for (const auto& e : entries) ids.push_back(std::get<UserEntry>(e).user.id.get());
    return ids;
}

// Reads fixed values and dates as well as channels. An entry that is neither a ValueEntry nor a
// ChannelEntry makes std::get throw.
std::vector<std::string> values_of(const std::vector<SearchSuggestion>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(std::holds_alternative<ValueEntry>(e) ? std::get<ValueEntry>(e).text : std::get<ChannelEntry>(e).name);
    return out;
}

TEST(SearchSuggestions, PeopleWithAPrefixComeFirstAndAtMostTen) {
    // Ids 2, 3 and 4 begin with "al" in their username, global name and nickname in turn, and they
    // keep their order. "salvador" has it only inside, so id 1 drops from first to last. "carl"
    // does not contain "al" and is left out.
    std::vector<UserCandidate> people{person(1, "salvador"), person(2, "alice"), person(3, "zed", "Alfred"),
                                      person(4, "bob", std::nullopt, "Alba"), person(5, "carl")};
    EXPECT_EQ(ids_of(user_suggestions(people, "al")), (std::vector<std::uint64_t>{2, 3, 4, 1}));
    // Twenty more prefix matches bring the matching people to 24, well past the limit of ten.
    for (std::uint64_t i = 10; i < 30; ++i) people.push_back(person(i, "al" + std::to_string(i)));
    EXPECT_EQ(user_suggestions(people, "al").size(), 10u);
    // The result 0 stands for a match at the start of a name. The accented capital lies outside
    // ASCII, so lower-casing A to Z alone would miss it.
    EXPECT_EQ(user_match(person(1, "\u00c9MILE"), "\u00e9m"), 0) << "names are lower-cased by Unicode";
}

TEST(SearchSuggestions, ChannelsContainingTheText) {
    // The nullopt entry gives no suggestion. "Gen-Z" shows that case is ignored, and "regent" that
    // the text may stand inside a name.
    const std::vector<std::optional<std::string>> names{"general", std::nullopt, "Gen-Z", "off-topic", "regent"};
    EXPECT_EQ(values_of(channel_suggestions(names, "gen")), (std::vector<std::string>{"general", "Gen-Z", "regent"}));
}

TEST(SearchSuggestions, DatesAndFixedValues) {
    // The day after 29 February in a leap year: yesterday has to come from the calendar, not from
    // subtracting one from the day number.
    const auto today = date::local_days(date::year(2024) / 3 / 1);
    EXPECT_EQ(values_of(date_suggestions(today, "")), (std::vector<std::string>{"2024-03-01", "2024-02-29"}));
    // Typed text filters today and yesterday. It does not bring up other dates, which is why
    // "1999" finds nothing.
    EXPECT_EQ(values_of(date_suggestions(today, "2024-02")), (std::vector<std::string>{"2024-02-29"}));
    EXPECT_TRUE(date_suggestions(today, "1999").empty());
    EXPECT_EQ(values_of(has_suggestions("f")), (std::vector<std::string>{"file", "forward"}));
    // An empty text filters nothing out, so this is the size of the whole list. A new has: value
    // changes this count.
    EXPECT_EQ(has_suggestions("").size(), 9u);
}

}  // namespace
