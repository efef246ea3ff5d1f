#pragma once
// The generated history of the sample channels: a short script per channel,
// then filler chatter hours apart. Nothing is stored: every page is computed
// from the clock, with ids that encode the messages' times, so paging back
// from the oldest message shown gives older messages until the start.

#include <boost/json/array.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestrava::demo {

struct HistoryRow {
    std::uint64_t author_id;
    std::string_view text;
};

// The channel's script, oldest row first; empty for a channel without history.
std::span<const HistoryRow> channel_script(std::uint64_t channel_id);
// Whether the channel has sample history (12, 13, 14, 17, 18, 22, 23, 30 to 34).
bool has_history(std::uint64_t channel_id);

extern const std::array<HistoryRow, 6> FILLER_ROWS;

// Older pages stop this far back from now.
constexpr std::uint64_t history_reach_ms = 25'499'999;
constexpr std::uint64_t history_page_ms = 8'500'000;
constexpr std::uint64_t script_step_ms = 170'000;
constexpr std::uint64_t filler_step_ms = 18'000'000;

// One page of sample history, newest first: without `before` the channel's
// first page, with it the page before that message; empty past the start.
boost::json::array channel_history(std::uint64_t channel_id, std::optional<std::uint64_t> before);
// The same at a given clock reading (milliseconds since the Unix epoch).
boost::json::array channel_history(std::uint64_t channel_id, std::optional<std::uint64_t> before,
                                   std::uint64_t now_ms);

// What one page is made of, as channel_history decides it.
struct HistoryPage {
    std::uint64_t channel_id = 0;
    std::uint64_t anchor_ms = 0;    // the newest message lies just before it
    std::uint64_t recent_count = 0; // newest messages spaced 170 s apart
    bool paging = false;            // asked with a before id: filler rows only
    std::span<const HistoryRow> rows;  // the channel's script, oldest first
    std::uint64_t page_offset = 0;  // shifts the filler cycle
    std::uint64_t count = 0;        // messages 0 (newest) to count - 1
};

// The page's messages, index order (newest first). Never fails.
boost::json::array history_messages(const HistoryPage& page);

}  // namespace kestrava::demo
