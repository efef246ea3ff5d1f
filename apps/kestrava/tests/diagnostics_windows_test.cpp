// The request log's filters, counts and cells, and the process viewer's
// sampling, figures and chart tops.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>

#include "integrations/request_log.hpp"
#include "settings/process_viewer.hpp"

namespace {

using namespace std::chrono_literals;
namespace request_log = kestrava::ui::request_log;
namespace process_viewer = kestrava::ui::process_viewer;

discord::reqlog::Entry log_entry(std::uint64_t seq, std::string method, std::string path, std::optional<std::uint16_t> status,
            bool media = false) {
    discord::reqlog::Entry e;
    e.seq = seq;
    e.method = std::move(method);
    e.path = std::move(path);
    e.status = status;
    e.media = media;
    return e;
}

std::vector<std::uint64_t> shown_rows(const std::deque<discord::reqlog::Entry>& log, const kestrava::integrations::RequestLogView& view) {
    std::vector<std::uint64_t> seqs;
    for (const auto* row : kestrava::collect::request_log_rows(log, view)) seqs.push_back(row->seq);
    return seqs;
}

TEST(RequestLogRows, FiltersByMethodPathStatusKindAndPause) {
    const std::deque<discord::reqlog::Entry> log{log_entry(1, "GET", "/channels/1/messages", 200), log_entry(2, "POST", "/users/@me/40x", 429),
                                log_entry(3, "GET", "cdn.example/a.png", 404, true), log_entry(4, "PATCH", "/guilds/9", std::nullopt)};
    kestrava::integrations::RequestLogView view;
    struct Case {
        std::string filter;
        std::vector<std::uint64_t> seqs;
    };
    for (const auto& c : {Case{"", {4, 3, 2, 1}}, Case{" GET ", {3, 1}}, Case{"get", {3, 1}}, Case{"40", {2}},
                          Case{"429", {2}}, Case{"404", {3}}, Case{"/CHANNELS", {1}}, Case{"xyz", {}}}) {
        view.filter = c.filter;
        EXPECT_EQ(shown_rows(log, view), c.seqs) << "filter '" << c.filter << "'";
    }
    view.filter.clear();
    view.show_media = false;
    EXPECT_EQ(shown_rows(log, view), (std::vector<std::uint64_t>{4, 2, 1}));
    view.show_api = false;
    EXPECT_TRUE(shown_rows(log, view).empty());
    view.show_api = view.show_media = true;
    view.pause = {.paused = true, .at = 2};
    EXPECT_EQ(shown_rows(log, view), (std::vector<std::uint64_t>{2, 1})) << "newer entries wait while paused";
}

TEST(RequestLogStats, TheLastMinuteBySecondAndKind) {
    const auto now = discord::http::clock()->now();
    std::deque<discord::reqlog::Entry> log;
    auto at = [&](std::chrono::milliseconds ago, bool media, std::optional<std::uint16_t> status,
                  discord::http::Duration held) {
        discord::reqlog::Entry e = log_entry(log.size() + 1, "GET", "/x", status, media);
        e.started = now - ago;
        e.held_back = held;
        log.push_back(e);
    };
    at(61s, false, 200, 0ms);  // too old
    at(59500ms, false, 429, 2500ms);
    at(1500ms, true, 200, 49ms);
    for (int i = 0; i < 12; ++i) at(200ms, false, 200, 50ms);
    const auto stats = request_log::minute_stats(log, now);
    EXPECT_EQ(stats.api, 13u);
    EXPECT_EQ(stats.media, 1u);
    EXPECT_EQ(stats.rate_limited, 1u);
    EXPECT_EQ(stats.held_back, 13u) << "50 ms counts, 49 ms does not";
    EXPECT_EQ(stats.columns[0][0], 1u);
    EXPECT_EQ(stats.columns[58][1], 1u);
    EXPECT_EQ(stats.columns[59][0], 12u);
    EXPECT_EQ(request_log::chart_scale(stats), 12u);
    EXPECT_EQ(request_log::chart_scale(request_log::minute_stats({}, now)), 5u) << "a quiet minute";
}

TEST(RequestLogCells, SizesDurationsAndStatus) {
    EXPECT_EQ(request_log::size_text(0), "–");
    EXPECT_EQ(request_log::size_text(1023), "1023 B");
    EXPECT_EQ(request_log::size_text(1024), "1.0 KB");
    EXPECT_EQ(request_log::size_text(1048576), "1.0 MB");
    discord::reqlog::Entry held = log_entry(7, "GET", "/x", 200);
    held.took = 120ms;
    held.held_back = 2500ms;
    EXPECT_EQ(request_log::took_text(held), "120 ms +2.5 s");
    held.held_back = 49ms;
    held.took = 12400ms;
    EXPECT_EQ(request_log::took_text(held), "12 s");
    EXPECT_EQ(request_log::status_cell(log_entry(1, "GET", "/", std::nullopt)).text, "ERR");
    EXPECT_EQ(request_log::status_cell(log_entry(1, "GET", "/", 429)).colour, request_log::status_cell(log_entry(1, "GET", "/", std::nullopt)).colour);
    EXPECT_NE(request_log::status_cell(log_entry(1, "GET", "/", 404)).colour, request_log::status_cell(log_entry(1, "GET", "/", 204)).colour);
    EXPECT_EQ(request_log::row_tooltip(log_entry(3, "GET", "/a", std::nullopt)),
              "#3  GET /a\nStatus: no answer\nTook: 0 ms\nRight-click to copy the address.");
}

kestrava::diagnostics::ProcessStats viewer_process(std::uint32_t pid, double cpu, std::uint64_t memory_mib) {
    kestrava::diagnostics::ProcessStats stats;
    stats.pid = pid;
    stats.cpu_seconds = cpu;
    stats.memory = memory_mib << 20;
    stats.name = "WebKitWebProcess";
    return stats;
}

TEST(ProcessViewer, SharesComeFromTheSecondSampleAndHistoriesKeepAMinute) {
    kestrava::settings::ProcessViewerState state;
    const auto start = std::chrono::steady_clock::time_point{} + 100s;
    process_viewer::refresh(state, {viewer_process(1, 10, 50), viewer_process(2, 1, 30)}, start, 4);
    EXPECT_TRUE(state.processor_share.empty()) << "no earlier time to compare with";
    EXPECT_EQ(state.memory_history.back(), 80.0f);
    process_viewer::refresh(state, {viewer_process(1, 12, 50), viewer_process(3, 5, 10)}, start + 1s, 4);
    ASSERT_TRUE(state.processor_share.contains(1));
    EXPECT_FLOAT_EQ(state.processor_share[1], 50.0f) << "2 s of four processors in 1 s";
    EXPECT_FALSE(state.processor_share.contains(3)) << "a new process has no share yet";
    EXPECT_FLOAT_EQ(state.processor_history.back(), 50.0f);
    process_viewer::refresh(state, {}, start + 2s, 0);
    EXPECT_TRUE(state.processes.empty());
    EXPECT_EQ(state.memory_history.back(), 0.0f) << "a failed reading still fills the history";
    for (int i = 0; i < 70; ++i) process_viewer::refresh(state, {viewer_process(1, 0, 1)}, start + 3s + i * 1s, 1);
    EXPECT_EQ(state.memory_history.size(), process_viewer::kHistory);
    EXPECT_EQ(state.processor_history.size(), process_viewer::kHistory);
}

TEST(ProcessViewer, FiguresAndChartTops) {
    EXPECT_EQ(process_viewer::mib_text(59.94), "59.9 MB");
    EXPECT_EQ(process_viewer::mib_text(99.94), "99.9 MB");
    EXPECT_EQ(process_viewer::mib_text(100), "100 MB");
    EXPECT_EQ(process_viewer::percent_text(0.04), "0%");
    EXPECT_EQ(process_viewer::percent_text(9.94), "9.9%");
    EXPECT_EQ(process_viewer::percent_text(10.2), "10%");
    EXPECT_EQ(process_viewer::run_time_text(59), "59 s");
    EXPECT_EQ(process_viewer::run_time_text(61), "1 min 1 s");
    EXPECT_EQ(process_viewer::run_time_text(3700), "1 h 1 min");
    EXPECT_EQ(process_viewer::memory_chart_top({87}), 150.0f);
    EXPECT_EQ(process_viewer::memory_chart_top({1500}), 1900.0f);
    EXPECT_EQ(process_viewer::memory_chart_top({}), 50.0f);
    EXPECT_EQ(process_viewer::processor_chart_top({0, 0}), 5.0f);
    EXPECT_EQ(process_viewer::processor_chart_top({90}), 200.0f);
    EXPECT_EQ(process_viewer::process_display_name(viewer_process(1, 0, 0), true), "Kestrava");
    EXPECT_EQ(process_viewer::process_display_name(viewer_process(2, 0, 0), false), "Embedded browser");
    auto other = viewer_process(3, 0, 0);
    other.name = "kestrava";
    EXPECT_EQ(process_viewer::process_display_name(other, false), "Kestrava helper");
    other.name = "Tool";
    EXPECT_EQ(process_viewer::process_display_name(other, false), "Tool");
}

TEST(ProcessViewer, AFailedReadingDuringAFreeShowsNoFigure) {
    EXPECT_EQ(process_viewer::freed_mib(300, 250), 50);
    EXPECT_EQ(process_viewer::freed_mib(300, 301), -1);
    EXPECT_FALSE(process_viewer::freed_mib(std::nullopt, 250));
    EXPECT_FALSE(process_viewer::freed_mib(300, std::nullopt));
    kestrava::settings::ProcessViewerState state;
    const auto at = std::chrono::steady_clock::time_point{} + 10s;
    state.freed_at = at;
    EXPECT_FALSE(process_viewer::free_message(state, at)) << "unreadable: no message";
    state.freed = 0;
    EXPECT_EQ(process_viewer::free_message(state, at + 7s), "Nothing more to hand back.");
    state.freed = 12;
    EXPECT_EQ(process_viewer::free_message(state, at), "Handed 12 MB back to Linux.");
    EXPECT_FALSE(process_viewer::free_message(state, at + 8s)) << "gone after 8 seconds";
}

}  // namespace
