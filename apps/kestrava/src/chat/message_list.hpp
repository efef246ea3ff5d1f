#pragma once
// The message list's layout over one channel, apart from drawing: which
// messages start a group, which are near enough to the view to be laid out,
// where each block starts, the anchor that keeps the reading position when
// older messages arrive above, and when to ask for the next older page.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chat/hidden_messages.hpp"
#include "discord/model/message.hpp"
#include "store/records.hpp"

namespace date {
class time_zone;
}

namespace kestrava::chat {

// One author's messages closer than this continue a group.
inline constexpr std::int64_t kGroupWindowMs = 420'000;
// Messages farther than this above or below the view are not laid out.
inline constexpr float kLayoutMargin = 600.0f;
inline constexpr float kTopSpace = 8.0f;
inline constexpr float kBottomSpace = 23.0f;
inline constexpr float kDaySeparatorHeight = 32.0f;  // 16 above, 16 for the label

// Milliseconds since the service's epoch at which the message id was made.
inline std::int64_t created_ms(discord::model::Id id) { return static_cast<std::int64_t>(id.get() >> 22); }

// The local day of a message's timestamp in `zone` (none: UTC), or none when it does not parse.
std::optional<std::chrono::sys_days> message_day(const discord::model::Message& message, const date::time_zone* zone);

// Whether `message` continues the group of `previous` (none: the first one).
bool continues_group(const discord::model::Message* previous, const discord::model::Message& message, bool new_day,
                     bool divider_here);

// A message and the y (from the top of the list's content) it was laid out at.
struct MessageAnchor {
    discord::model::Id id;
    float y = 0;
};

// Where each block started in the last frame, while the list, the width and
// the space above the first message stay the same: a frame starts its walk
// near the view instead of at the oldest message.
struct BlockTops {
    std::size_t count = 0;
    std::uint64_t first_id = 0;
    std::uint64_t last_id = 0;
    float width_key = 0;
    float start = 0;
    std::optional<discord::model::Id> divider;
    std::vector<discord::model::Id> hidden;  // the hidden authors they were laid out with
    std::vector<float> tops;  // per message; the end of the last block at the back
};

// What the list keeps per channel between frames.
struct ListMemory {
    BlockTops tops;
    float width_key = 0;
    std::unordered_map<std::uint64_t, float> heights;  // message id -> block height
    std::optional<MessageAnchor> anchor;
    std::optional<float> fill;  // the content height of the last frame
};

// One row to draw: the message, whether it starts a group with its header,
// whether a day separator goes above it, and the block's top.
struct RowPlan {
    const discord::model::Message& message;
    bool header = false;
    bool day_separator = false;
    bool divider = false;  // the first unread message: the red divider above it
    float y = 0;      // the block's top: separator, spacing, then the row
    float row_y = 0;  // the row's top
};

struct ListView {
    float width = 0;
    float visible_top = 0;  // scroll offset, from the top of the content
    float visible_height = 0;
    float group_spacing = 16.0f;
    std::optional<discord::model::Id> divider{};  // the first unread message
    const date::time_zone* zone = nullptr;       // days change at local midnight (none: UTC)
    float placeholder_height = 0;  // the skeleton at the top while older pages exist
    float beginning_height = 0;    // the channel's beginning, once the history is read to its start
    // A message to find (a jump or a restored position): always laid out, never skipped.
    std::optional<discord::model::Id> target{};
    // The message edited in place: laid out wherever it lies, so that its editor keeps the keyboard.
    std::optional<discord::model::Id> editing{};
    // Their messages take no space and do not continue a group.
    const HiddenAuthors* hidden = nullptr;
    bool compact = false;  // compact rows: 1 point between rows instead of 2
};

// Where the target message's block lies in the content.
struct TargetPlace {
    float y = 0;
    float height = 0;
};

struct ListOutcome {
    float content_height = 0;
    float history_top = 0;  // where the skeleton or the channel's beginning starts
    float correction = 0;  // how far the anchored message moved since the last frame
    bool load_older = false;
    bool at_bottom = false;
    bool height_changed = false;  // the frame should be laid out again
    int rows_laid_out = 0;
    std::optional<TargetPlace> target;
    std::optional<float> divider_y;  // the first unread message's block top, when laid out
};

// Spacing above a row: the base (2, or 1 between compact rows), and the
// group spacing above a header.
float row_spacing(bool header, float group_spacing, bool compact = false);

// Lays the channel's messages out from oldest to newest; `draw_row` draws one
// row at its plan's y and returns the row's height (spacing and day separator
// excluded). Rows wholly outside the layout window whose height is known are
// skipped.
ListOutcome lay_out_messages(ListMemory& memory, const MessageList& list, const ListView& view,
                             const std::function<float(const RowPlan&)>& draw_row);

}  // namespace kestrava::chat
