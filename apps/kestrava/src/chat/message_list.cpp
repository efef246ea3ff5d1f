/*
 * Stacks a channel's messages as blocks down one content axis, drawing rows near the view and
 * using remembered heights for distant ones. The memory carries state from pass to pass: heights
 * allow skips, block tops let the walk start and stop near the view, the anchor shows how far the
 * reading position moved, and the fill pushes short content down. The grouping and day helpers
 * decide during the walk which messages get a header or a separator. Each pass reads what the one
 * before stored and then overwrites it, so a channel needs its own memory.
 */
#include "chat/message_list.hpp"

#include <algorithm>
#include <cmath>

#include <date/tz.h>

#include "i18n/dates.hpp"

namespace kestrava::chat {

using discord::model::Message;

namespace {

constexpr std::uint8_t kPlainType = 0;
constexpr std::uint8_t kReplyMessageType = 19;

// A reference of the forward kind without snapshots does not count; both parts must be there.
bool is_forward(const Message& message) {
    return message.message_reference && message.message_reference->type == discord::model::ReferenceType::forward && !message.message_snapshots.empty();
}

}  // namespace

std::optional<std::chrono::sys_days> message_day(const Message& message, const date::time_zone* zone) {
    const auto instant = i18n::parse_rfc3339(message.timestamp);
    if (!instant) return std::nullopt;
    const std::chrono::seconds offset = zone ? zone->get_info(*instant).offset : std::chrono::seconds{0};
    // The offset is added before the floor, so 23:30 UTC at an offset of 3600 seconds becomes
    // 00:30 and falls on the next day.
    return std::chrono::floor<std::chrono::days>(*instant + offset);
}

bool continues_group(const Message* previous, const Message& message, bool new_day, bool divider_here) {
    if (!previous || new_day || divider_here) return false;
    if (previous->author.id != message.author.id) return false;
    // Ids out of order count as 0 ms apart. A gap of 419,999 ms still groups, 420,000 does not.
    const std::int64_t apart = std::max<std::int64_t>(0, created_ms(message.id) - created_ms(previous->id));
    if (apart >= kGroupWindowMs) return false;
    // A reply or a forward opens a group, yet a plain message by the same author may follow either
    // without a header.
    if (message.type != kPlainType || is_forward(message)) return false;
    return previous->type == kPlainType || previous->type == kReplyMessageType;
}

// With a group spacing of 16 a header gets 18, or 17 when compact.
float row_spacing(bool header, float group_spacing, bool compact) {
    const float base = compact ? 1.0f : 2.0f;
    return header ? base + group_spacing : base;
}

ListOutcome lay_out_messages(ListMemory& memory, const MessageList& list, const ListView& view,
                             const std::function<float(const RowPlan&)>& draw_row) {
    ListOutcome outcome;
    // Row heights depend on the width; rounding keeps a tiny change of it from discarding them.
    const float width_key = std::round(view.width);
    if (width_key != memory.width_key) memory.heights.clear();
    memory.width_key = width_key;

    const float visible_bottom = view.visible_top + view.visible_height;
    const float window_top = view.visible_top - kLayoutMargin;
    const float window_bottom = visible_bottom + kLayoutMargin;

    float y = kTopSpace;
    // With 600 visible and 200 remembered, 400 points go above the content once no older page
    // remains. Without a remembered height the fill is the whole view, and the outcome then asks
    // for another pass.
    const float fill = std::max(0.0f, std::floor(view.visible_height - memory.fill.value_or(0.0f)));
    const float fill_space = fill > 0 && !list.has_more ? fill : 0.0f;
    y += fill_space;
    outcome.history_top = y;
    if (!list.has_more && list.loaded) y += view.beginning_height;
    if (list.has_more && list.loaded) {
        const float placeholder_bottom = y + view.placeholder_height;
        y = placeholder_bottom + 16.0f;
        outcome.load_older = !list.loading && !list.load_error && placeholder_bottom + kLayoutMargin > view.visible_top;
    }

    const std::optional<MessageAnchor> stored = memory.anchor;
    std::optional<MessageAnchor> candidate;
    const auto& messages = list.messages;
    BlockTops& tops = memory.tops;
    static const std::vector<discord::model::Id> no_one;
    const std::vector<discord::model::Id>& hidden_ids = view.hidden ? view.hidden->ids() : no_one;
    // Emptiness is tested first, since front and back need a message. The start is compared too,
    // because a changed fill or placeholder shifts the blocks below it.
    const bool tops_valid = !messages.empty() && tops.count == messages.size() &&
                            tops.first_id == messages.front().id.get() && tops.last_id == messages.back().id.get() &&
                            tops.width_key == width_key && tops.start == y && tops.divider == view.divider &&
                            tops.hidden == hidden_ids;
    std::size_t index = 0;
    // A target may lie anywhere: the walk then starts at the oldest message (and
    // rewrites valid tops as it goes, so a walk that stops early keeps those after it).
    if (tops_valid && !view.target && !view.editing) {
        // The first block that reaches into the layout window.
        const auto after = std::upper_bound(tops.tops.begin(), tops.tops.end() - 1, window_top);
        // Picks the last block that starts at or above the window's top: tops 8, 108 and 208 with
        // a window top of 150 give index 1.
        index = after == tops.tops.begin() ? 0 : static_cast<std::size_t>(after - tops.tops.begin()) - 1;
        y = tops.tops[index];
    } else if (!tops_valid) {
        tops = BlockTops{messages.size(),
                         messages.empty() ? 0 : messages.front().id.get(),
                         messages.empty() ? 0 : messages.back().id.get(),
                         width_key,
                         y,
                         view.divider,
                         hidden_ids,
                         std::vector<float>(messages.size() + 1, 0.0f)};
    }
    // The message before the walk's start that is shown.
    const Message* previous = nullptr;
    // The first header and separator depend on a shown predecessor, so the search steps back over
    // hidden messages.
    for (std::size_t before = index; before > 0 && !previous; --before)
        if (!hidden(view.hidden, messages[before - 1])) previous = &messages[before - 1];
    std::optional<std::chrono::sys_days> previous_day = previous ? message_day(*previous, view.zone) : std::nullopt;
    bool first = true;
    bool moved = false;  // a block changed height: the walk goes on to the end to restate the tops after it
    bool edited_laid_out = false;
    for (; index < messages.size(); ++index) {
        const Message& message = messages[index];
        if (tops_valid && !moved && y > window_bottom && (!view.target || outcome.target) &&
            (!view.editing || edited_laid_out)) {
            y = tops.tops.back();  // nothing below the window changed
            break;
        }
        // Written before the hidden test, so a hidden message shares the top of the one after it.
        // As previous stays unchanged for it, a group runs on across it.
        tops.tops[index] = y;
        if (hidden(view.hidden, message)) continue;
        const auto day = message_day(message, view.zone);
        // An unreadable timestamp breaks the group but draws no separator, which needs a day.
        const bool new_day = !previous || !day || day != previous_day;
        const bool divider_here = view.divider && *view.divider == message.id;
        const bool header = !continues_group(previous, message, new_day, divider_here);

        // Ends as the last shown block starting at or above the view's top, or the first one
        // walked if none does. It is set before the skip below, so a skipped row can be the
        // anchor.
        if (first || y <= view.visible_top) candidate = MessageAnchor{message.id, y};
        first = false;
        if (stored && stored->id == message.id) outcome.correction = y - stored->y;

        previous = &message;
        previous_day = day;
        const bool is_target = view.target && *view.target == message.id;
        const bool is_edited = view.editing && *view.editing == message.id;
        edited_laid_out = edited_laid_out || is_edited;
        // A skip needs a known height, so after a width change each shown message is drawn,
        // however far away.
        const auto known = memory.heights.find(message.id.get());
        if (!is_target && !is_edited && known != memory.heights.end() &&
            (y > window_bottom || y + known->second < window_top)) {
            y += known->second;
            continue;
        }
        const float separator = new_day && day ? kDaySeparatorHeight : 0.0f;
        const float spacing = row_spacing(header, view.group_spacing, view.compact);
        const float row = draw_row(RowPlan{message, header, separator > 0, divider_here, y, y + separator + spacing});
        if (divider_here) outcome.divider_y = y;
        ++outcome.rows_laid_out;
        const float block = std::round(separator + spacing + row);
        // Compared before the store, because known points at the entry the next line overwrites.
        if (known == memory.heights.end() || known->second != block) moved = true;
        memory.heights[message.id.get()] = block;
        if (is_target) outcome.target = TargetPlace{y, block};
        y += block;
    }
    // After an early stop y already holds this value and index is short of the end.
    if (index == messages.size()) tops.tops.back() = y;
    y += kBottomSpace;

    outcome.content_height = y;
    outcome.at_bottom = y - 2.0f <= visible_bottom;
    // Half a point or less counts as no movement, and at the bottom the shift is dropped. A
    // correction that remains implies a stored anchor, so reading it below is valid.
    if (std::abs(outcome.correction) <= 0.5f || outcome.at_bottom) outcome.correction = 0;
    // While a correction is pending the view's top is stale: keep the anchored
    // message (where it is now) so that the corrected pass measures against it.
    if (outcome.correction != 0) memory.anchor = MessageAnchor{stored->id, stored->y + outcome.correction};
    else if (candidate) memory.anchor = candidate;
    // The fill is kept out of the stored height, or it would feed back into the next frame's fill.
    const float new_fill = y - fill_space + 8.0f;
    const std::optional<float> old_fill = memory.fill;
    memory.fill = new_fill;
    // The second case needs the view within 4 points of the old end: a remembered 1008 stands for
    // 1000 points of content, and with no fill 1008 - 12 gives 996.
    outcome.height_changed =
        !old_fill || (fill + *old_fill - 12.0f <= visible_bottom && std::abs(*old_fill - new_fill) > 0.5f);
    return outcome;
}

}  // namespace kestrava::chat
