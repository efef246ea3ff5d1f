#pragma once
// The request log window: every request the program sends, live, with the
// last minute's counts per second, filters, a pause and the copied address.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/http/reqlog.hpp"
#include "style/theme.hpp"

namespace kestrava::integrations {

// The window's state; nothing of it is saved.
struct RequestLogView {
    bool open = false;
    std::string filter;
    bool show_api = true;
    bool show_media = true;
    struct Pause {
        bool paused = false;
        std::uint64_t at = 0;  // the last sequence number shown while paused
    } pause;
};

}  // namespace kestrava::integrations

namespace kestrava::ui::request_log {

using discord::reqlog::Entry;

// The last minute: column 59 the newest second; counts (API, media) per second.
struct MinuteStats {
    std::array<std::array<std::uint16_t, 2>, 60> columns{};
    std::uint64_t api = 0;
    std::uint64_t media = 0;
    std::uint64_t rate_limited = 0;
    std::uint64_t held_back = 0;
};
MinuteStats minute_stats(const std::deque<Entry>& log, discord::http::Instant now);
// The chart's top: the busiest second's total, at least 5.
std::uint32_t chart_scale(const MinuteStats& stats);

struct StatusCell {
    std::string text;
    style::Colour colour;
};
StatusCell status_cell(const Entry& entry);
// "–", "1023 B", "1.0 KB", "1.0 MB".
std::string size_text(std::uint64_t bytes);
// "120 ms", "2.5 s", "12 s".
std::string duration_text(discord::http::Duration duration);
// Took, with " +{held}" when it was held back 50 ms or more.
std::string took_text(const Entry& entry);
bool held_back(const Entry& entry);
// The row's tooltip.
std::string row_tooltip(const Entry& entry);

// Draws the window while it is open; gives the address to copy after a
// right-click on a row.
struct WindowResult {
    std::optional<std::string> copy;
};
WindowResult window(integrations::RequestLogView& view, const style::Theme& theme);

}  // namespace kestrava::ui::request_log

namespace kestrava::collect {

// The entries the filters let through, newest first.
std::vector<const discord::reqlog::Entry*> request_log_rows(const std::deque<discord::reqlog::Entry>& log,
                                                            const integrations::RequestLogView& view);

}  // namespace kestrava::collect
