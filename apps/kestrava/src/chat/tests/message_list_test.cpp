/*
 * Exercises the message list's layout without drawing: a callback stands for the row painter,
 * records each planned row and returns a fixed height. The same ListMemory is passed from frame to
 * frame, and it carries the measured heights, the stored tops and the scroll anchor. Many tests
 * therefore run a frame or two first to fill it, then check the frame that relies on it. The rest
 * cover grouping, hidden authors, loading older pages and keeping the view steady.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "chat/message_list.hpp"
#include "chat/tests/chat_fixture.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;

// A group of three takes 44 + 22 + 22 = 88 points of rows, so 120 messages fill 40 groups and at
// least 3520 points, several times the 545-point view.
constexpr float kHeaderRow = 44.0f;
constexpr float kGroupedRow = 22.0f;
constexpr std::uint64_t kMinute = 60'000;

// Alternating authors, three messages each a minute apart: groups of three.
MessageList history(int count, std::uint64_t first_ms = 1'000'000'000) {
    MessageList list;
    list.loaded = true;
    // The author changes after three messages: i = 0 to 2 gives user 2, i = 3 to 5 gives user 3,
    // and i = 6 returns to user 2.
    for (int i = 0; i < count; ++i)
        list.messages.push_back(message_at(first_ms + i * kMinute, user(2 + (i / 3) % 2, "p")));
    return list;
}

struct Frame {
    ListOutcome outcome;
    std::vector<RowPlan> rows;
};

// Runs one layout pass and returns both its outcome and the rows it planned. The memory is changed
// by the call, so the order of calls within a test matters.
Frame frame(ListMemory& memory, const MessageList& list, float visible_top, float visible_height = 545.0f,
            std::optional<Id> target = std::nullopt, std::optional<Id> editing = std::nullopt) {
    Frame result;
    ListView view{.width = 800.0f,
                  .visible_top = visible_top,
                  .visible_height = visible_height,
                  .divider = {},
                  .placeholder_height = 545.0f,
                  .target = target,
                  .editing = editing};
    // The returned height is what the layout stores for the row, and a row appears in the result
    // exactly when the layout calls back for it.
    result.outcome = lay_out_messages(memory, list, view, [&](const RowPlan& row) {
        result.rows.push_back(row);
        return row.header ? kHeaderRow : kGroupedRow;
    });
    return result;
}

// Lays the list out until every height is measured and the stored tops start
// near the bottom; returns the frame of the whole content seen from the top.
Frame measured_from_the_bottom(ListMemory& memory, const MessageList& list) {
    frame(memory, list, 0);
    Frame all = frame(memory, list, 0);
    // Content height minus view height is the scroll position at the very bottom. This last frame
    // is run for its effect on the memory, while the earlier full frame is what gets returned.
    frame(memory, list, all.outcome.content_height - 545.0f);
    return all;
}

TEST(MessageList, OnlyRowsNearTheViewAreLaidOutOnceMeasured) {
    const MessageList list = history(120);
    ListMemory memory;
    // A row with no stored height cannot be skipped, because its extent is unknown, so the first
    // frame has to call back for all 120.
    EXPECT_EQ(frame(memory, list, 0).outcome.rows_laid_out, 120);  // nothing measured yet
    const Frame first = frame(memory, list, 0);  // the fill known now
    const float top = first.outcome.content_height / 2;
    const Frame second = frame(memory, list, top);
    EXPECT_GT(second.outcome.rows_laid_out, 0);
    EXPECT_LT(second.outcome.rows_laid_out, 120);
    for (const auto& row : second.rows) {
        const float height = memory.heights.at(row.message.id.get());
        // A laid-out row must overlap the view widened by the margin on both sides: its top may
        // not lie below the lower edge, nor its bottom above the upper edge.
        EXPECT_LE(row.y, top + 545.0f + kLayoutMargin);
        EXPECT_GE(row.y + height, top - kLayoutMargin);
    }
    EXPECT_FLOAT_EQ(second.outcome.content_height, first.outcome.content_height);  // skipped rows keep their space
}

TEST(MessageList, AWalkFromTheStoredTopsMatchesAWalkFromTheOldest) {
    const MessageList list = history(120);
    ListMemory memory;
    frame(memory, list, 0);
    frame(memory, list, 0);
    // The last position lies far past the end of the content, so the shortcut is also compared
    // when the view is beyond the final row.
    for (const float top : {0.0f, 900.0f, 2000.0f, 1e6f}) {
        // The copy keeps the measured heights but loses the stored tops, which forces a walk from
        // the oldest message. Both walks thus start from equal measurements, and the results must
        // match exactly.
        ListMemory cold = memory;
        cold.tops = {};
        const Frame walked = frame(cold, list, top);
        const Frame started_near = frame(memory, list, top);
        EXPECT_EQ(started_near.outcome.content_height, walked.outcome.content_height) << top;
        ASSERT_EQ(started_near.rows.size(), walked.rows.size()) << top;
        for (std::size_t i = 0; i < walked.rows.size(); ++i) {
            EXPECT_EQ(started_near.rows[i].message.id, walked.rows[i].message.id);
            EXPECT_EQ(started_near.rows[i].y, walked.rows[i].y);
            EXPECT_EQ(started_near.rows[i].header, walked.rows[i].header);
        }
        EXPECT_EQ(memory.anchor->id, cold.anchor->id) << top;
    }
}

TEST(MessageList, ATargetFarFromTheViewIsFoundAndLaidOut) {
    const MessageList list = history(120);
    ListMemory memory;
    const Frame all = measured_from_the_bottom(memory, list);
    const float bottom = all.outcome.content_height - 545.0f;
    // Index 2 is far above a view held at the bottom, 60 is midway and 119 is the last message,
    // already in view.
    for (const std::size_t index : {std::size_t{2}, std::size_t{60}, std::size_t{119}}) {
        const Id wanted = list.messages[index].id;
        const Frame found = frame(memory, list, bottom, 545.0f, wanted);
        ASSERT_TRUE(found.outcome.target) << index;
        // Stored tops are indexed by position in the list, while heights are keyed by message id.
        EXPECT_FLOAT_EQ(found.outcome.target->y, memory.tops.tops[index]) << index;
        EXPECT_FLOAT_EQ(found.outcome.target->height, memory.heights.at(wanted.get())) << index;
        EXPECT_TRUE(std::ranges::any_of(found.rows, [&](const RowPlan& row) { return row.message.id == wanted; }));
    }
    EXPECT_FALSE(frame(memory, list, bottom, 545.0f, Id(7)).outcome.target) << "a message not in the list";
    // Found near the top, the walk stops below the view: the stored tops give the rest of the content.
    for (int pass = 0; pass < 2; ++pass) {
        const Frame near_top = frame(memory, list, 0, 545.0f, list.messages[2].id);
        ASSERT_TRUE(near_top.outcome.target);
        EXPECT_LT(near_top.outcome.rows_laid_out, 120);
        EXPECT_FLOAT_EQ(near_top.outcome.content_height, all.outcome.content_height) << pass;
    }
}

TEST(MessageList, AMessageBeingEditedIsLaidOutWhereverItLies) {
    const MessageList list = history(120);
    ListMemory memory;
    const Frame all = measured_from_the_bottom(memory, list);
    const float bottom = all.outcome.content_height - 545.0f;
    const auto laid_out = [](const Frame& f, Id id) {
        return std::ranges::any_of(f.rows, [&](const RowPlan& row) { return row.message.id == id; });
    };
    // The first two are above a view at the bottom; 117 is below a view at the top, so rows on
    // either side of the view are covered.
    for (const auto& [index, top] : {std::pair{std::size_t{2}, bottom}, std::pair{std::size_t{60}, bottom},
                                     std::pair{std::size_t{117}, 0.0f}}) {
        const Id edited = list.messages[index].id;
        // The plain frame comes first to prove that the row is normally skipped; otherwise the
        // next check could pass without the edit having any effect.
        ASSERT_FALSE(laid_out(frame(memory, list, top), edited)) << index << ": off the view, it is skipped";
        const Frame editing = frame(memory, list, top, 545.0f, std::nullopt, edited);
        EXPECT_TRUE(laid_out(editing, edited)) << index;
        EXPECT_FLOAT_EQ(editing.outcome.content_height, all.outcome.content_height) << index;
        EXPECT_FALSE(editing.outcome.target) << "an edit scrolls nowhere";
    }
}

// The limit is exclusive: 419,000 ms apart still groups, 420,000 ms does not. The other rows are
// one minute apart, so the type or the date alone is what breaks the group.
TEST(MessageList, OneAuthorGroupsUnderSevenMinutes) {
    struct Case {
        std::uint64_t apart_ms;
        std::uint8_t type;
        std::string second_day;
        bool grouped;
    } cases[] = {
        {6 * kMinute + 59'000, 0, "2026-12-18T10:06:59+00:00", true},
        {7 * kMinute, 0, "2026-12-18T10:07:00+00:00", false},
        {kMinute, 19, "2026-12-18T10:01:00+00:00", false},  // a reply starts its own group
        {kMinute, 0, "2026-12-19T00:00:01+00:00", false},   // a new day
        {kMinute, 7, "2026-12-18T10:01:00+00:00", false},   // a system message
    };
    for (const auto& c : cases) {
        MessageList list;
        list.loaded = true;
        list.messages.push_back(message_at(1'000'000, user(2, "bob")));
        // The gap and the timestamp text are separate arguments, so both have to be kept in step
        // for each case except the new-day one.
        Message second = message_at(1'000'000 + c.apart_ms, user(2, "bob"), "again", c.second_day);
        second.type = c.type;
        list.messages.push_back(second);
        ListMemory memory;
        const Frame f = frame(memory, list, 0);
        ASSERT_EQ(f.rows.size(), 2u);
        EXPECT_EQ(!f.rows[1].header, c.grouped) << c.apart_ms << " type " << int(c.type);
    }
}

// A reply opens a group but does not close it: the plain message a minute later goes without a
// header.
TEST(MessageList, AMessageAfterAReplyOfTheSameAuthorJoinsItsGroup) {
    MessageList list;
    list.loaded = true;
    Message reply = message_at(1'000'000, user(2, "bob"));
    reply.type = 19;
    list.messages = {reply, message_at(1'000'000 + kMinute, user(2, "bob"))};
    ListMemory memory;
    const Frame f = frame(memory, list, 0);
    EXPECT_TRUE(f.rows[0].header);
    EXPECT_FALSE(f.rows[1].header);
}

TEST(MessageList, AHiddenMessageTakesNoSpaceAndKeepsTheGroupAroundIt) {
    Store store = world();
    // User 3 is blocked and user 4 is merely ignored, so the two halves of the rule can be told
    // apart.
    store.relationships[Id(3)].type = discord::model::RelationshipType::blocked;
    store.relationships[Id(4)].user_ignored = true;
    MessageList list;
    list.loaded = true;
    list.messages = {message_at(1'000'000, user(2, "bob")), message_at(1'000'000 + kMinute, user(3, "mod")),
                     message_at(1'000'000 + 2 * kMinute, user(4, "sam")),
                     message_at(1'000'000 + 3 * kMinute, user(2, "bob"))};
    // With both hidden, bob's messages become neighbours three minutes apart, under the
    // seven-minute limit, so the second loses its header. With just the blocked author hidden, sam
    // still stands between them and three headers remain.
    struct Case {
        const char* what;
        HideRule rule;
        std::vector<std::uint64_t> shown;  // authors laid out
        std::vector<bool> headers;
    } cases[] = {
        {"hiding off", {}, {2, 3, 4, 2}, {true, true, true, true}},
        {"blocked", {true, false}, {2, 4, 2}, {true, true, true}},
        {"blocked and ignored", {true, true}, {2, 2}, {true, false}},
    };
    for (const auto& c : cases) {
        const HiddenAuthors hidden(store, c.rule);
        ListMemory memory;
        // The second and third frames start their walks from the stored block tops.
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<RowPlan> rows;
            // The view holds a pointer to the hidden set, which is declared outside the pass loop
            // and so outlives each layout.
            ListView view{.width = 800.0f, .visible_top = 0, .visible_height = 545.0f, .hidden = &hidden};
            const ListOutcome outcome = lay_out_messages(memory, list, view, [&](const RowPlan& row) {
                rows.push_back(row);
                return row.header ? kHeaderRow : kGroupedRow;
            });
            std::vector<std::uint64_t> shown;
            std::vector<bool> headers;
            float rows_height = 0;
            for (const auto& row : rows) {
                shown.push_back(row.message.author.id.get());
                headers.push_back(row.header);
                rows_height += memory.heights.at(row.message.id.get());
            }
            EXPECT_EQ(shown, c.shown) << c.what << " pass " << pass;
            EXPECT_EQ(headers, c.headers) << c.what << " pass " << pass;
            // Only the shown rows take space: the content ends right after them.
            if (pass > 0) {
                // The first row's own top is taken as the start, so any space above it does not
                // disturb the sum.
                EXPECT_FLOAT_EQ(outcome.content_height, rows.front().y + rows_height + kBottomSpace) << c.what;
            }
        }
    }
}

TEST(MessageList, TheTopAsksForOnePageUntilItLands) {
    // A request needs four things together: more history, a view near the top, no load in progress
    // and no earlier error. The test breaks the last three one at a time.
    MessageList list = history(120);
    list.has_more = true;
    ListMemory memory;
    const Frame bottom = frame(memory, list, 0);
    const float at_bottom = bottom.outcome.content_height - 545.0f;
    EXPECT_FALSE(frame(memory, list, at_bottom).outcome.load_older);
    EXPECT_TRUE(frame(memory, list, 0).outcome.load_older);
    list.loading = true;  // the page was asked for
    EXPECT_FALSE(frame(memory, list, 0).outcome.load_older);
    list.loading = false;
    list.load_error = "Couldn't load";
    EXPECT_FALSE(frame(memory, list, 0).outcome.load_older);
}

TEST(MessageList, OlderMessagesArrivingAboveKeepTheViewInPlace) {
    // Starting 50 minutes later leaves room for the 50 older messages, one per minute, with the
    // last of them a minute before this history begins.
    MessageList list = history(120, 1'000'000'000 + 50 * kMinute);
    list.has_more = true;
    ListMemory memory;
    float scroll = 700.0f;
    frame(memory, list, scroll);  // measures everything
    const Frame before = frame(memory, list, scroll);
    ASSERT_FALSE(before.rows.empty());
    // The first row whose top is in view, and where it shows.
    auto shown = [&](const Frame& f, Id id) {
        for (const auto& row : f.rows)
            if (row.message.id == id) return row.y - scroll;
        return -1e9f;
    };
    Id watched;
    for (const auto& row : before.rows)
        if (row.y >= scroll) {
            watched = row.message.id;
            break;
        }
    // This has to be taken before the insertion, while the scroll position still belongs to the
    // old content.
    const float was = shown(before, watched);

    const MessageList older = history(50);
    list.messages.insert(list.messages.begin(), older.messages.begin(), older.messages.end());
    Frame after = frame(memory, list, scroll);
    // Content added above pushes the rows down, so the scroll position must grow to follow them.
    EXPECT_GT(after.outcome.correction, 0.0f);
    // The view applies each correction and lays the frame out again, a few passes at most.
    for (int pass = 0; pass < 4 && after.outcome.correction != 0; ++pass) {
        scroll += after.outcome.correction;
        after = frame(memory, list, scroll);
    }
    EXPECT_EQ(after.outcome.correction, 0.0f);
    EXPECT_LT(std::abs(shown(after, watched) - was), 0.5f);
}

// Three rows take 44 + 22 + 22 = 88 points, so the rest of the 545-point view must be filled. The
// first frame measures the rows and reports a changed height, meaning it should be laid out again;
// from the second on the height is stable.
TEST(MessageList, AShortHistorySitsAtTheBottomAfterOneDiscardedFrame) {
    const MessageList list = history(3);
    ListMemory memory;
    const Frame first = frame(memory, list, 0);
    EXPECT_TRUE(first.outcome.height_changed);  // the first frame has no fill yet
    const Frame second = frame(memory, list, 0);
    EXPECT_FALSE(second.outcome.height_changed);
    EXPECT_NEAR(second.outcome.content_height + 8.0f, 545.0f, 1.0f);
    EXPECT_FALSE(frame(memory, list, 0).outcome.height_changed);
}

// Going from 800.2 to 800.4 stays within the same whole point and keeps the ten heights, whereas
// 801 must discard them.
TEST(MessageList, AWidthChangeToTheNextWholePointDropsTheHeights) {
    const MessageList list = history(10);
    ListMemory memory;
    ListView view{.width = 800.2f, .visible_top = 0, .visible_height = 545, .divider = {}, .placeholder_height = 545.0f, .target = {}};
    auto row = [](const RowPlan&) { return 30.0f; };
    lay_out_messages(memory, list, view, row);
    view.width = 800.4f;
    lay_out_messages(memory, list, view, row);
    EXPECT_EQ(memory.heights.size(), 10u);
    memory.heights.erase(memory.heights.begin());
    view.width = 801.0f;
    lay_out_messages(memory, list, view, [&](const RowPlan& r) {
        // The check runs inside the callback because the layout stores new heights as rows return
        // them; after the call, old and new entries could not be told apart.
        EXPECT_FALSE(memory.heights.contains(r.message.id.get()));
        return 30.0f;
    });
}

}  // namespace
}  // namespace kestrava::chat
