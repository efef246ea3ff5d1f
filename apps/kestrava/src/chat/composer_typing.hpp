#pragma once
// "Is typing" both ways: when the composer tells the service that I type (at
// most once every 8 seconds, one channel remembered), and the line above the
// composer that names who else types, with its three pulsing dots.

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/id.hpp"
#include "store/records.hpp"

namespace kestrava::chat {

inline constexpr std::chrono::seconds kTypingNoticeInterval{8};
inline constexpr std::chrono::seconds kTypingShownFor{10};

class TypingNotices {
public:
    // Whether a change of the composer text to `text` in `channel` at `now`
    // tells the service. Blank text says nothing; a refusal by a plugin
    // (`allowed` false) still starts the 8-second window.
    bool text_changed(discord::model::Id channel, std::string_view text, MonotonicTime now, bool allowed = true);
    // The same asking `allowed` only for an attempt that starts a new window.
    bool text_changed(discord::model::Id channel, std::string_view text, MonotonicTime now,
                      const std::function<bool(discord::model::Id)>& allowed);

private:
    std::optional<std::pair<discord::model::Id, MonotonicTime>> last_;
};

// The names of the entries younger than 10 seconds at `now` (one from the
// future counts as fresh), in list order.
std::vector<std::string> typing_names(std::span<const TypingEntry> entries, MonotonicTime now);

// How long until the first fresh entry grows too old to show (none without
// fresh entries), for the frame that takes its name off the line.
std::optional<std::chrono::milliseconds> next_typing_expiry(std::span<const TypingEntry> entries, MonotonicTime now);

// One run of the typing line: a name, or the words around the names.
struct TypingRun {
    std::string text;
    bool name = false;
};
// No runs for nobody; "A is typing…", "A and B are typing…", "Several people are typing…".
std::vector<TypingRun> typing_line_runs(std::span<const std::string> names);

// One of the three dots at `seconds` of input time: how far it rises (points)
// and the factor its colour is scaled by.
struct TypingDot {
    float lift = 0;
    float intensity = 0.5f;
};
TypingDot typing_dot(int index, double seconds);

}  // namespace kestrava::chat

struct ImDrawList;
namespace kestrava::ui {
struct Palette;
}

namespace kestrava::chat {

// Paints the typing line in the 24-point strip whose bottom edge is
// `bottom` and which starts at `left` (the composer frame's left edge).
// `seconds` is 0 while the dots stand still.
void paint_typing_line(ImDrawList& list, float left, float bottom, float width, std::span<const TypingRun> runs,
                       const ui::Palette& palette, double seconds);

inline constexpr float kTypingLineHeight = 24.0f;

}  // namespace kestrava::chat
