// The search shown in the right panel: which answers it takes, and its title.

#include <gtest/gtest.h>

#include "pages/search_results.hpp"

namespace {

using namespace kestrava::pages;

// The total and the number of messages are set separately, because an answer can count more
// matches than it carries. The ids run up from 100, so the messages differ from one another.
SearchHits hits(std::uint64_t total, std::size_t shown) {
    SearchHits out{.total = total, .messages = {}};
    for (std::size_t i = 0; i < shown; ++i) {
        discord::model::Message message;
        message.id = discord::model::Id(100 + i);
        out.messages.push_back(message);
    }
    return out;
}

TEST(SearchResults, AnAnswerIsTakenOnlyForTheSearchShown) {
    // An open search with neither an error nor results is one still waiting for its answer.
    std::optional<MessageSearch> search = MessageSearch{.query = "hello", .error = {}, .results = {}};
    // The trailing space here and the capital H in the next call are each enough to make it
    // another query.
    take_search_answer(search, "hello ", hits(5, 1));
    take_search_answer(search, "Hello", hits(5, 1));
    EXPECT_FALSE(search->results) << "an older or different query is dropped: the text must match byte for byte";

    take_search_answer(search, "hello", hits(25, 2));
    ASSERT_TRUE(search->results);
    EXPECT_EQ(search->results->total, 25u);
    EXPECT_EQ(search->results->messages.size(), 2u);

    // The results taken just above are still in place, so this checks that a failure clears them
    // and not merely that none were set.
    take_search_answer(search, "hello", std::unexpected(std::string("Discord is still indexing")));
    EXPECT_FALSE(search->results) << "a failure replaces the results";
    EXPECT_EQ(search->error, "Discord is still indexing");

    // An empty optional means the panel is closed. The answer must not create a search in it.
    std::optional<MessageSearch> closed;
    take_search_answer(closed, "hello", hits(1, 1));
    EXPECT_FALSE(closed) << "an answer after the panel closed brings nothing back";
}

// Results that are present but empty differ from no results: hits(0, 0) reads "0 Results", while
// an unset optional with no error reads as still searching. A non-empty error gives the failure
// title.
TEST(SearchResults, TitleByState) {
    const struct {
        MessageSearch search;
        const char* title;
    } cases[] = {
        {{.query = "a", .error = {}, .results = {}}, "Searching\u2026"},
        {{.query = "a", .error = "pinned: is true or false.", .results = {}}, "Search failed"},
        {{.query = "a", .error = {}, .results = hits(0, 0)}, "0 Results"},
        {{.query = "a", .error = {}, .results = hits(40, 25)}, "40 Results"},  // the service's total, not the page
    };
    for (const auto& c : cases) EXPECT_EQ(search_results_title(c.search), c.title);
}

TEST(SearchResults, JumpButtonSitsInsideTheCardsTopRight) {
    // The expected edges are offsets from the card: 8 in from its right and 6 down from its top.
    // That makes the button 50 - 8 = 42 wide, 12 more than the 30 passed in, and 28 - 6 = 22 high.
    const kestrava::layout::Rect card{100, 200, 500, 300};
    const kestrava::layout::Rect jump = jump_button_rect(card, 30);
    EXPECT_FLOAT_EQ(jump.x1, card.x1 - 8);
    EXPECT_FLOAT_EQ(jump.x0, card.x1 - 50);
    EXPECT_FLOAT_EQ(jump.y0, card.y0 + 6);
    EXPECT_FLOAT_EQ(jump.y1, card.y0 + 28);
}

}  // namespace
