#include "settings/process_viewer.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "settings/host.hpp"
#include "settings/settings_state.hpp"
#include "ui/buttons.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"
#include "ui/tooltip.hpp"
#include "util/allocator.hpp"

namespace kestrava::ui::process_viewer {
namespace {

using Clock = ProcessViewerState::Clock;
constexpr double kMib = 1024.0 * 1024.0;
const Color32 kFaintFill{9, 9, 8, 15};

void push_trimmed(std::deque<float>& ring, float value) {
    ring.push_back(value);
    while (ring.size() > kHistory) ring.pop_front();
}

float ring_max(const std::deque<float>& ring) {
    float top = 0;
    for (float value : ring)
        if (!std::isnan(value)) top = std::max(top, value);
    return top;
}

template <std::size_t N>
float chart_top(const std::deque<float>& ring, const float (&steps)[N]) {
    const float max = ring_max(ring);
    for (float step : steps)
        if (step >= max * 1.15f) return step;
    return std::ceil(max * 1.25f / 100) * 100;
}

// The GUI toolkit's clock (seconds since the loop started; stepped in window
// tests), so that sampling follows the frames the page is drawn in.
Clock::time_point gui_now() {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(ImGui::GetTime())));
}

// The words the page fills in: the system's own monitor and the system.
std::vector<i18n::Arg> system_words() {
    return {{"monitor", std::string(i18n::tr("the system monitor"))}, {"system", std::string(i18n::tr("Linux"))}};
}

void stat_tile(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, const std::string& value,
               std::string_view label, const std::string& hover) {
    list.AddRectFilled(min, max, imgui(kFaintFill), 8);
    list.AddRect(min, max, imgui(theme.border), 8, 0, 1);
    paint_text(list, {min.x + 14, min.y + 26}, Align2::left_center(), value, family_font("bold", 22), theme.header_primary);
    paint_text(list, {min.x + 14, min.y + 52}, Align2::left_center(), std::string(label), family_font("medium", 13),
               theme.text_muted);
    const auto response = interact(min, max, ImGui::GetID(fmt::format("pv_tile{}", label).c_str()), Sense::hover);
    tooltip_text_on_hover(response, hover);
}

void history_chart(ImDrawList& list, const style::Theme& theme, ImVec2 min, ImVec2 max, std::string_view title,
                   const std::deque<float>& ring, float top, const std::string& top_label, Color32 colour) {
    list.AddRectFilled(min, max, imgui(kFaintFill), 8);
    list.AddRect(min, max, imgui(theme.border), 8, 0, 1);
    paint_text(list, {min.x + 12, min.y + 16}, Align2::left_center(), std::string(title), family_font("medium", 13),
               theme.text_muted);
    paint_text(list, {max.x - 12, min.y + 16}, Align2::right_center(), top_label, default_font(12), theme.text_muted);
    const ImVec2 plot_min{min.x + 12, min.y + 30};
    const ImVec2 plot_max{max.x - 12, max.y - 10};
    list.AddLine({plot_min.x, plot_max.y}, plot_max, imgui(theme.border), 1);
    if (ring.size() < 2) return;
    const float step = (plot_max.x - plot_min.x) / 59;
    const float height = plot_max.y - plot_min.y;
    std::vector<ImVec2> points;
    const auto n = ring.size();
    for (std::size_t k = 0; k < n; ++k) {
        const float value = std::isnan(ring[k]) ? 0 : ring[k];
        points.push_back({plot_max.x - step * static_cast<float>(n - 1) + static_cast<float>(k) * step,
                          plot_max.y - height * std::clamp(value / std::max(top, 0.001f), 0.0f, 1.0f)});
    }
    const Color32 fill{static_cast<std::uint8_t>(std::lround(colour.r * 0.18)),
                       static_cast<std::uint8_t>(std::lround(colour.g * 0.18)),
                       static_cast<std::uint8_t>(std::lround(colour.b * 0.18)),
                       static_cast<std::uint8_t>(std::lround(colour.a * 0.18))};
    for (std::size_t k = 0; k + 1 < n; ++k)
        list.AddQuadFilled(points[k], points[k + 1], {points[k + 1].x, plot_max.y}, {points[k].x, plot_max.y},
                           imgui(fill));
    list.AddPolyline(points.data(), static_cast<int>(points.size()), imgui(colour), 0, 1.5f);
}

void free_memory_button(bool& clicked, const ProcessViewerState& state, const style::Theme& theme) {
    const auto palette = ui_palette(theme);
    if (button(palette, ButtonKind::secondary, i18n::tr("Free unused memory")).clicked) clicked = true;
    if (auto message = free_message(state, gui_now())) {
        ImGui::SameLine(0, 8);
        bold_label(*message, theme.text_muted);
    }
}

}  // namespace

void refresh(ProcessViewerState& state, std::vector<diagnostics::ProcessStats> processes, Clock::time_point now,
             long processors) {
    const double interval =
        state.last_sample ? std::chrono::duration<double>(now - *state.last_sample).count() : 0.0;
    const double count = processors > 0 ? static_cast<double>(processors) : 1.0;
    std::unordered_map<std::uint32_t, float> share;
    if (state.last_sample && interval > 0.05 && !processes.empty() && !state.previous_cpu.empty())
        for (const auto& process : processes)
            if (auto previous = state.previous_cpu.find(process.pid); previous != state.previous_cpu.end())
                share[process.pid] = static_cast<float>(
                    std::max(process.cpu_seconds - previous->second, 0.0) / interval / count * 100);
    state.previous_cpu.clear();
    for (const auto& process : processes) state.previous_cpu[process.pid] = process.cpu_seconds;
    state.processor_share = std::move(share);
    double memory = 0;
    for (const auto& process : processes) memory += memory_mib(process);
    float processor = 0;
    for (const auto& [pid, percent] : state.processor_share) processor += percent;
    push_trimmed(state.memory_history, static_cast<float>(memory));
    push_trimmed(state.processor_history, processor);
    state.processes = std::move(processes);
    state.last_sample = now;
}

void refresh(ProcessViewerState& state, Clock::time_point now) {
    std::vector<diagnostics::ProcessStats> processes;
    if (auto own = diagnostics::process_stats()) {
        processes.push_back(std::move(*own));
        for (auto& child : diagnostics::child_process_stats()) processes.push_back(std::move(child));
    }
    refresh(state, std::move(processes), now, ::sysconf(_SC_NPROCESSORS_ONLN));
}

double memory_mib(const diagnostics::ProcessStats& process) { return static_cast<double>(process.memory) / kMib; }

std::string mib_text(double mib) { return mib >= 100 ? fmt::format("{:.0f} MB", mib) : fmt::format("{:.1f} MB", mib); }

std::string percent_text(double percent) {
    // The sign stands where the language puts it ("0 %" in German, "%0" in Turkish).
    const std::string number = percent < 0.05 ? std::string("0")
                               : percent >= 10 ? fmt::format("{:.0f}", percent)
                                               : fmt::format("{:.1f}", percent);
    return i18n::tr_args("{percent}%", {{"percent", number}});
}

std::string run_time_text(double seconds) {
    const auto t = static_cast<std::uint64_t>(std::max(seconds, 0.0));
    if (t < 60) return i18n::tr_args("{s} s", {{"s", t}});
    if (t < 3600) return i18n::tr_args("{m} min {s} s", {{"m", t / 60}, {"s", t % 60}});
    return i18n::tr_args("{h} h {m} min", {{"h", t / 3600}, {"m", (t % 3600) / 60}});
}

float memory_chart_top(const std::deque<float>& history) {
    static constexpr float kSteps[] = {50, 100, 150, 200, 300, 400, 600, 800, 1200, 1600};
    return chart_top(history, kSteps);
}

float processor_chart_top(const std::deque<float>& history) {
    static constexpr float kSteps[] = {5, 10, 25, 50, 100};
    return chart_top(history, kSteps);
}

std::string process_display_name(const diagnostics::ProcessStats& process, bool first) {
    if (first) return i18n::verbatim("Kestrava");
    std::string name = process.name;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.starts_with("kestrava")) return std::string(i18n::tr("Kestrava helper"));
    if (name.starts_with("webkit")) return std::string(i18n::tr("Embedded browser"));
    return process.name;
}

std::optional<std::int64_t> freed_mib(std::optional<std::uint64_t> before_mib, std::optional<std::uint64_t> after_mib) {
    if (!before_mib || !after_mib) return std::nullopt;
    return static_cast<std::int64_t>(*before_mib) - static_cast<std::int64_t>(*after_mib);
}

std::optional<std::string> free_message(const ProcessViewerState& state, Clock::time_point now) {
    if (!state.freed_at || !state.freed || now - *state.freed_at >= std::chrono::seconds(8)) return std::nullopt;
    if (*state.freed <= 0) return std::string(i18n::tr("Nothing more to hand back."));
    auto args = system_words();
    args.emplace_back("freed", *state.freed);
    return i18n::tr_args("Handed {freed} MB back to {system}.", args);
}

void page(kestrava::settings::Host& host, const style::Theme& theme) {
    auto& state = host.window().process_viewer;
    const auto now = gui_now();
    if (!state.last_sample || now - *state.last_sample >= std::chrono::seconds(1)) refresh(state, now);
    host.request_frame_after(std::chrono::seconds(1));
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const auto words = system_words();

    paint_text(list, ImGui::GetCursorScreenPos(), Align2::left_top(), std::string(i18n::tr("Process Viewer")),
               family_font("bold", 20), theme.header_primary);
    ImGui::Dummy({1, 28});
    wrapped(std::string(i18n::tr("What Kestrava is using right now: its own process and any helpers it has started. "
                                 "Updated every second while this page is open.")),
            default_font(14), theme.text_muted);
    ImGui::Dummy({1, 16});

    // Tiles.
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    double memory = 0, resident = 0;
    std::uint64_t threads = 0;
    for (const auto& process : state.processes) {
        memory += memory_mib(process);
        resident += static_cast<double>(process.resident) / kMib;
        threads += process.threads;
    }
    float processor = 0;
    for (const auto& [pid, percent] : state.processor_share) processor += percent;
    const float tile = (width - 36) * 0.25f;
    const struct {
        std::string value;
        const char* label;
        std::string hover;
    } tiles[] = {
        {mib_text(memory), i18n::marked("Memory"),
         i18n::tr_args("RAM only Kestrava is using. This is the figure {monitor} shows.", words)},
        {mib_text(resident), i18n::marked("In RAM, with shared"),
         i18n::tr_args("Everything of Kestrava's that is in RAM, including program files and fonts that {system} "
                       "shares with other apps.", words)},
        {percent_text(processor), i18n::marked("Processor"),
         std::string(i18n::tr("Share of the whole processor used over the last second."))},
        {std::to_string(threads), i18n::marked("the count of a program's threads of execution, in the process viewer\x04" "Threads"), std::string(i18n::tr("Threads across Kestrava and its helpers."))},
    };
    for (int i = 0; i < 4; ++i) {
        const float left = origin.x + static_cast<float>(i) * (tile + 12);
        stat_tile(list, theme, {left, origin.y}, {left + tile, origin.y + 72}, tiles[i].value,
                  i18n::tr_contextual(tiles[i].label), tiles[i].hover);
    }
    ImGui::Dummy({width, 72 + 12});

    // Charts.
    const ImVec2 charts = ImGui::GetCursorScreenPos();
    const float chart = (width - 12) * 0.5f;
    const float memory_top = memory_chart_top(state.memory_history);
    const float processor_top = processor_chart_top(state.processor_history);
    history_chart(list, theme, charts, {charts.x + chart, charts.y + 120}, i18n::tr("Memory, last minute"),
                  state.memory_history, memory_top, fmt::format("{:.0f} MB", memory_top), theme.accent);
    history_chart(list, theme, {charts.x + chart + 12, charts.y}, {charts.x + 2 * chart + 12, charts.y + 120},
                  i18n::tr("Processor, last minute"), state.processor_history, processor_top,
                  fmt::format("{:.0f}%", processor_top), Color32::from_rgb(35, 165, 90));
    ImGui::Dummy({width, 120 + 20});

    // The table.
    paint_text(list, ImGui::GetCursorScreenPos(), Align2::left_top(), std::string(i18n::tr("Processes")),
               family_font("bold", 16), theme.header_primary);
    ImGui::Dummy({1, 28});
    const ImVec2 head = ImGui::GetCursorScreenPos();
    const float right = head.x + width;
    const float pid_right = right - 12 - 320 + 70;
    const float column_right[4] = {pid_right, pid_right + 86, pid_right + 86 + 92, pid_right + 86 + 92 + 72};
    const char* titles[4] = {i18n::marked("PID"), i18n::marked("Processor"), i18n::marked("Memory"),
                             i18n::marked("the count of a program's threads of execution, in the process viewer\x04" "Threads")};
    paint_text(list, {head.x + 12, head.y + 14}, Align2::left_center(), std::string(i18n::tr("Name")),
               family_font("bold", 12), theme.text_muted);
    for (int i = 0; i < 4; ++i)
        paint_text(list, {column_right[i], head.y + 14}, Align2::right_center(), std::string(i18n::tr_contextual(titles[i])),
                   family_font("bold", 12), theme.text_muted);
    list.AddLine({head.x, head.y + 28}, {right, head.y + 28}, imgui(theme.border), 1);
    ImGui::Dummy({width, 28});
    if (state.processes.empty()) {
        ImGui::Dummy({1, 8});
        wrapped(std::string(i18n::tr("Process details aren't available on this system.")), default_font(14),
                theme.text_muted);
        ImGui::Dummy({1, 20});
    } else {
        for (std::size_t i = 0; i < state.processes.size(); ++i) {
            const auto& process = state.processes[i];
            const ImVec2 min = ImGui::GetCursorScreenPos();
            const auto row = allocate({width, 40}, Sense::hover, ImGui::GetID(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(process.pid))));
            if (row.hovered) list.AddRectFilled(min, {right, min.y + 40}, imgui(kFaintFill), 6);
            const float y = min.y + 20;
            const auto name = layout_one_row(process_display_name(process, i == 0), family_font("medium", 15),
                                             i == 0 ? theme.header_primary : theme.text_normal,
                                             pid_right - 70 - 8 - (min.x + (i == 0 ? 12 : 30)));
            paint_galley_at(list, {min.x + (i == 0 ? 12.0f : 30.0f), y}, Align2::left_center(), name);
            const auto share = state.processor_share.find(process.pid);
            const std::string cells[4] = {std::to_string(process.pid),
                                          share == state.processor_share.end() ? "–" : percent_text(share->second),
                                          mib_text(memory_mib(process)), std::to_string(process.threads)};
            for (int c = 0; c < 4; ++c)
                paint_text(list, {column_right[c], y}, Align2::right_center(), cells[c], default_font(14),
                           theme.text_normal);
            list.AddLine({min.x, min.y + 40}, {right, min.y + 40}, imgui(theme.border), 1);
            tooltip_text_on_hover(row, i18n::tr_args("{name}\nIn RAM with shared: {shared}\nReserved (commit): "
                                                     "{commit}\nHandles: {handles}",
                                                     {{"name", process.name},
                                                      {"shared", mib_text(static_cast<double>(process.resident) / kMib)},
                                                      {"commit", mib_text(static_cast<double>(process.commit) / kMib)},
                                                      {"handles", process.handles}}));
        }
        ImGui::Dummy({1, 20});

        // The own process in detail.
        paint_text(list, ImGui::GetCursorScreenPos(), Align2::left_top(), std::string(i18n::tr("Kestrava in detail")),
                   family_font("bold", 16), theme.header_primary);
        ImGui::Dummy({1, 28});
        const auto& own = state.processes.front();
        const struct {
            const char* label;
            std::string value;
            std::string hover;
        } details[] = {
            {i18n::marked("Reserved memory (commit)"), mib_text(static_cast<double>(own.commit) / kMib),
             i18n::tr_args("Memory {system} has set aside for Kestrava, whether it is in RAM or not.", words)},
            {i18n::marked("Most in RAM since it started"), mib_text(static_cast<double>(own.peak_resident) / kMib),
             std::string(i18n::tr("The highest the \"In RAM, with shared\" figure has been."))},
            {i18n::marked("Processor time used"), i18n::tr_args("{s} s", {{"s", fmt::format("{:.1f}", own.cpu_seconds)}}),
             std::string(i18n::tr("Total processor time since Kestrava started."))},
            {i18n::marked("Handles"), std::to_string(own.handles),
             std::string(i18n::tr("Open files, connections and other system objects."))},
            {i18n::marked("Running for"), run_time_text(ImGui::GetTime()), std::string()},
        };
        for (const auto& detail : details) {
            const ImVec2 min = ImGui::GetCursorScreenPos();
            const auto row = allocate({width, 32}, Sense::hover, ImGui::GetID(detail.label));
            paint_text(list, {min.x + 12, min.y + 16}, Align2::left_center(), std::string(i18n::tr(detail.label)),
                       default_font(14), theme.text_normal);
            paint_text(list, {right - 12, min.y + 16}, Align2::right_center(), detail.value, family_font("medium", 14),
                       theme.header_primary);
            list.AddLine({min.x, min.y + 32}, {right, min.y + 32}, imgui(theme.border), 1);
            if (!detail.hover.empty()) tooltip_text_on_hover(row, detail.hover);
        }
        ImGui::Dummy({1, 20});
    }

    bool clicked = false;
    free_memory_button(clicked, state, theme);
    ImGui::Dummy({1, 6});
    wrapped(i18n::tr_args("Hands memory Kestrava isn't using back to {system}. Kestrava also does this by itself when "
                          "it has been quiet for a while.", words),
            default_font(13), theme.text_muted);
    if (clicked) {
        const auto resident_mib = [] {
            auto stats = diagnostics::process_stats();
            return stats ? std::optional<std::uint64_t>(stats->resident >> 20) : std::nullopt;
        };
        const auto before = resident_mib();
        util::allocator::collect(true);
        state.freed = freed_mib(before, resident_mib());
        state.freed_at = gui_now();
        refresh(state, gui_now());
    }
}

}  // namespace kestrava::ui::process_viewer
