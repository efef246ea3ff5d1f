// What the forum's cards and panel show: ages, images, the reaction pill,
// gallery columns, the posts' order, the status line and when Post is usable.

#include <gtest/gtest.h>

#include "pages/forum_cards.hpp"
#include "pages/forum_panel.hpp"
#include "store/store.hpp"

namespace kestrava::forum {
namespace {

TEST(ForumCards, TimeAgo) {
    constexpr std::int64_t now = 1'800'000'000'000;
    // Ages in milliseconds, paired at the edge of a unit: 59'999 is still "just now" and 60'000 is
    // "1m ago". Units round down, so 3'599'999 gives 59 minutes, and 2'592'000'000 is exactly 30
    // days.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "just now"},          {59'999, "just now"},        {60'000, "1m ago"},     {3'599'999, "59m ago"},
        {3'600'000, "1h ago"},    {86'399'999, "23h ago"},     {86'400'000, "1d ago"},
        {2'591'999'999, "29d ago"}, {2'592'000'000, ">30d ago"}, {-5'000, "just now"},  // a time in the future
    };
    // The age is subtracted from now to get the post's time, so -5'000 puts the post five seconds
    // ahead of the clock.
    for (const auto& [age, text] : cases) EXPECT_EQ(time_ago(now - age, now), text) << age;
}

TEST(ForumCards, GalleryColumns) {
    // The cells agree with a gap of 16 between columns: (749 - 16) / 2 = 366.5, (1000 - 16) / 2 =
    // 492 and (1500 - 3 * 16) / 4 = 363. The pair 748 and 749 pins the width where a second column
    // starts.
    const struct {
        float width;
        std::size_t columns;
        float cell;
    } cases[] = {{640, 1, 640}, {748, 1, 748}, {749, 2, 366.5f}, {1000, 2, 492}, {1500, 4, 363}};
    for (const auto& c : cases) {
        EXPECT_EQ(gallery_columns(c.width), c.columns) << c.width;
        EXPECT_FLOAT_EQ(gallery_cell_width(c.width), c.cell) << c.width;
    }
}

TEST(ForumCards, TagRowShowsThreeTagsAndCountsTheRest) {
    std::vector<discord::model::ForumTag> tags(5);
    // Points into tags, which gets its full size up front; growing tags after this would leave the
    // pointers dangling.
    std::vector<const discord::model::ForumTag*> refs;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        tags[i].name = "t" + std::to_string(i);
        refs.push_back(&tags[i]);
    }
    // Count must not exceed refs.size(), as span::first does not allow more.
    const auto texts = [&](std::size_t count) {
        std::vector<std::string> out;
        for (const auto& chip : tag_row_chips(std::span(refs).first(count))) out.push_back(chip.text);
        return out;
    };
    EXPECT_EQ(texts(5), (std::vector<std::string>{"t0", "t1", "t2", "+2"}));
    EXPECT_EQ(texts(4), (std::vector<std::string>{"t0", "t1", "t2", "+1"}));
    EXPECT_EQ(texts(3), (std::vector<std::string>{"t0", "t1", "t2"}));
    EXPECT_TRUE(texts(0).empty());
}

TEST(ForumCards, FirstImageGetsItsSize) {
    discord::model::Message message;
    EXPECT_FALSE(first_image_url(message, 144));
    discord::model::Embed embed;
    embed.thumbnail = discord::model::EmbedMedia{};
    // The address already has a query, so the size has to be joined with & and not with a second
    // question mark.
    embed.thumbnail->proxy_url = "https://media.example/t.png?ex=1";
    message.embeds.push_back(embed);
    EXPECT_EQ(first_image_url(message, 144), "https://media.example/t.png?ex=1&width=144&height=144");
}

TEST(ForumCards, ReactionPill) {
    discord::model::Channel forum;
    discord::model::Message message;
    EXPECT_FALSE(card_reaction(forum, message)) << "no reactions, no default";
    const auto reaction = [](std::uint32_t count, bool me) {
        discord::model::Reaction r;
        r.count = count;
        r.me = me;
        r.emoji.name = "x";
        return r;
    };
    // Two reactions tie at 5 and differ in me, which tells which of them was picked.
    message.reactions = {reaction(2, false), reaction(5, true), reaction(5, false)};
    const auto top = card_reaction(forum, message);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->count, 5u);
    EXPECT_TRUE(top->me) << "of equal counts the first listed";
    // The default "z" is not among the message's "x" reactions. It still wins over their count of
    // 5, hence the expected count of 0.
    forum.default_reaction_emoji = discord::model::DefaultReaction{std::nullopt, std::string("z")};
    const auto unused = card_reaction(forum, message);
    ASSERT_TRUE(unused) << "the default reaction shows even when nobody used it";
    EXPECT_EQ(unused->count, 0u);
}

TEST(ForumPanel, PostNeedsTitleMessageAndARequiredTag) {
    discord::model::Channel forum;
    forum.flags = 16;  // a tag is required
    ForumState state;
    // The search box text doubles as the new post's title.
    state.search_text = "Title";
    state.draft = ForumPostDraft{.content = "Body", .tags = {}};
    EXPECT_FALSE(can_submit_post(state, forum, false)) << "no tag chosen";
    state.draft->tags = {Id(3)};
    EXPECT_TRUE(can_submit_post(state, forum, false));
    EXPECT_FALSE(can_submit_post(state, forum, true)) << "while the post is being sent";
    // Draft and tag stay valid here, so the title alone causes the refusal.
    state.search_text = "  ";
    EXPECT_FALSE(can_submit_post(state, forum, false)) << "a blank title";
}

TEST(ForumPanel, PinnedFirstThenActivityThenArchived) {
    Store store;
    // The state lists hold ids only; the parent, last message, flags and archived mark that decide
    // the order come from the store.
    const auto post = [&](std::uint64_t id, std::uint64_t last, bool archived, std::uint32_t flags) {
        discord::model::Channel c;
        c.id = Id(id);
        c.type = discord::model::ChannelType::public_thread;
        c.parent_id = Id(50);
        c.last_message_id = Id(last);
        c.flags = flags;
        c.thread_metadata = discord::model::ThreadMetadata{};
        c.thread_metadata->archived = archived;
        store.channels.emplace(c.id, c);
    };
    post(10, 90, false, 0);
    post(20, 30, false, 0);
    post(30, 40, false, 0);
    // Lowest in both id and last message, so neither sort order could put it first without the
    // pin.
    post(5, 6, true, 2);  // archived but pinned
    ForumState state;
    state.active_posts = {Id(20), Id(10), Id(30)};
    state.archived_posts = {Id(5)};
    EXPECT_EQ(shown_posts(store, state, Id(50)), (std::vector<Id>{Id(5), Id(10), Id(30), Id(20)}));
    // Creation order goes by id, newest first: 30, 20, 10. By activity, the last messages 90, 40
    // and 30 gave 10, 30, 20.
    state.by_creation = true;
    EXPECT_EQ(shown_posts(store, state, Id(50)), (std::vector<Id>{Id(5), Id(30), Id(20), Id(10)}));
    // A search whose results are nullopt has been asked but not answered.
    state.search = ForumSearch{"x", std::nullopt};
    EXPECT_TRUE(shown_posts(store, state, Id(50)).empty()) << "while the search is awaited";
    // Neither list is loaded in this state, so searching takes precedence over loading.
    EXPECT_EQ(status_line(state, false), StatusLine::searching);
}

TEST(ForumPanel, StatusLine) {
    // One state gathers conditions step by step, and earlier ones are left set. The expected
    // values therefore also fix the precedence: an error beats load_more, even with
    // archived_has_more still true.
    ForumState state;
    EXPECT_EQ(status_line(state, false), StatusLine::loading);
    state.archived_loaded = state.active_loaded = true;
    EXPECT_EQ(status_line(state, false), StatusLine::empty);
    state.tag_filter = {Id(1)};
    EXPECT_EQ(status_line(state, false), StatusLine::no_match);
    state.archived_has_more = true;
    EXPECT_EQ(status_line(state, true), StatusLine::load_more);
    state.load_error = "Missing Access";
    EXPECT_EQ(status_line(state, true), StatusLine::error);
}

}  // namespace
}  // namespace kestrava::forum
