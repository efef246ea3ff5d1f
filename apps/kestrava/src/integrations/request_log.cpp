#include "integrations/request_log.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include <fmt/format.h>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/buttons.hpp"
#include "ui/close_glyph.hpp"
#include "ui/keys.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/theme_palette.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::ui::request_log {
namespace {

using namespace std::chrono_literals;
using discord::http::Duration;

constexpr const char* kRequestLogWindow = "##request_log";

constexpr style::Colour kRed = style::Colour::from_rgb(0xF2, 0x3F, 0x43);
constexpr style::Colour kGreen = style::Colour::from_rgb(0x23, 0xA5, 0x5A);
constexpr style::Colour kAmber = style::Colour::from_rgb(0xF0, 0xB2, 0x32);

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n\r\f\v") - first + 1);
}

std::string wall_time(std::chrono::system_clock::time_point at) {
    const auto seconds = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000;
    return fmt::format("{:02}:{:02}:{:02}.{:03}", local.tm_hour, local.tm_min, local.tm_sec, ms);
}

void summary_pair(ImDrawList& list, ImVec2& at, std::uint64_t count, std::string_view label, style::Colour colour) {
    const auto number = paint_text(list, at, Align2::left_center(), std::to_string(count), family_font("bold", 15), colour);
    at.x = number.z + 5;
    const auto words = paint_text(list, at, Align2::left_center(), std::string(label), default_font(13), colour);
    at.x = words.z + 16;
}

// "5/s": the chart's top, in every language.
std::string scale_label(std::uint32_t scale) { return std::to_string(scale) + i18n::verbatim("/s"); }

void chart(ImDrawList& list, ImVec2 min, float width, const MinuteStats& stats, const style::Theme& theme) {
    constexpr float kHeight = 40;
    const ImVec2 max{min.x + width, min.y + kHeight};
    list.AddRectFilled(min, max, imgui(with_alpha(Color32::from_rgb(0, 0, 0), 60)), 6);
    const float scale = static_cast<float>(chart_scale(stats));
    const float column = width / 60;
    const float usable = kHeight - 6;
    for (std::size_t i = 0; i < stats.columns.size(); ++i) {
        const float left = min.x + column * static_cast<float>(i) + 1;
        const float right = left + column - 2;
        const float bottom = max.y - 3;
        const float media = stats.columns[i][1] / scale * usable;
        const float api = stats.columns[i][0] / scale * usable;
        if (media > 0) list.AddRectFilled({left, bottom - media}, {right, bottom}, imgui(faded(theme.text_muted, 0.5f)), 1);
        if (api > 0) list.AddRectFilled({left, bottom - media - api}, {right, bottom - media}, imgui(theme.accent), 1);
    }
    paint_text(list, {min.x + 6, min.y + 4}, Align2::left_top(), scale_label(chart_scale(stats)), default_font(11),
               theme.text_muted);
}

struct Columns {
    float time, method, status, request, took_right, size_right;
};

Columns columns_of(float left, float right) {
    return {left + 6, left + 6 + 92, left + 6 + 92 + 62, left + 6 + 92 + 62 + 52, right - 6 - 70, right - 6};
}

void header(ImDrawList& list, float left, float right, float top, const style::Theme& theme) {
    const auto c = columns_of(left, right);
    const float y = top + 11;
    const auto font = family_font("bold", 12);
    paint_text(list, {c.time, y}, Align2::left_center(), std::string(i18n::tr("Time")), font, theme.header_secondary);
    paint_text(list, {c.method, y}, Align2::left_center(), std::string(i18n::tr("Method")), font, theme.header_secondary);
    paint_text(list, {c.status, y}, Align2::left_center(), std::string(i18n::tr("Status")), font, theme.header_secondary);
    paint_text(list, {c.request, y}, Align2::left_center(), std::string(i18n::tr("Request")), font, theme.header_secondary);
    paint_text(list, {c.took_right, y}, Align2::right_center(), std::string(i18n::tr("Took")), font, theme.header_secondary);
    paint_text(list, {c.size_right, y}, Align2::right_center(), std::string(i18n::tr("Size")), font, theme.header_secondary);
    list.AddLine({left, top + 22}, {right, top + 22}, imgui(theme.border), 1);
}

// One row; true when it was right-clicked.
bool row(ImDrawList& list, const Entry& entry, float left, float right, const style::Theme& theme) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const auto response = allocate({right - left, 24}, Sense::click);
    if (response.hovered) list.AddRectFilled(min, {right, min.y + 24}, imgui(theme.bg_hover), 4);
    const auto c = columns_of(left, right);
    const float y = min.y + 12;
    paint_text(list, {c.time, y}, Align2::left_center(), wall_time(entry.started_at), default_font(12), theme.text_muted);
    paint_text(list, {c.method, y}, Align2::left_center(), entry.method, family_font("medium", 13),
               entry.method == "GET" ? theme.text_link : theme.accent);
    auto status = status_cell(entry);
    paint_text(list, {c.status, y}, Align2::left_center(), std::move(status.text), family_font("medium", 13),
               status.colour);
    std::string request = entry.path;
    if (entry.note) request += "  · " + *entry.note;
    const auto took = took_text(entry);
    const float took_width = measure(took, default_font(12)).x;
    const auto galley = layout_one_row(std::move(request), default_font(13),
                                       entry.media ? theme.text_muted : theme.text_normal,
                                       std::max(0.0f, c.took_right - took_width - 8 - c.request));
    paint_galley_at(list, {c.request, y}, Align2::left_center(), galley);
    paint_text(list, {c.took_right, y}, Align2::right_center(), took, default_font(12), theme.text_muted);
    paint_text(list, {c.size_right, y}, Align2::right_center(), size_text(entry.size), default_font(12),
               theme.text_muted);
    tooltip_text_on_hover(response, row_tooltip(entry));
    return response.secondary_clicked;
}

// The list's scroll area, laying out only the rows in view; the address of a right-clicked row.
std::optional<std::string> row_details(const std::vector<const Entry*>& rows, float left, float right,
                                       const style::Theme& theme) {
    std::optional<std::string> copy;
    ImGui::BeginChild("##request_log_rows", {right - left, 0}, false);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()), 24 + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const Entry& entry = *rows[static_cast<std::size_t>(i)];
            if (row(list, entry, left, right, theme)) copy = entry.path;
        }
    ImGui::EndChild();
    return copy;
}

}  // namespace

MinuteStats minute_stats(const std::deque<Entry>& log, discord::http::Instant now) {
    MinuteStats stats;
    for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
        const auto age = entry->started > now ? 0 : std::chrono::duration_cast<std::chrono::seconds>(now - entry->started).count();
        if (age >= 60) break;
        const int kind = entry->media ? 1 : 0;
        auto& count = stats.columns[static_cast<std::size_t>(59 - age)][static_cast<std::size_t>(kind)];
        if (count < UINT16_MAX) ++count;
        ++(entry->media ? stats.media : stats.api);
        if (entry->status == 429) ++stats.rate_limited;
        if (held_back(*entry)) ++stats.held_back;
    }
    return stats;
}

std::uint32_t chart_scale(const MinuteStats& stats) {
    std::uint32_t top = 5;
    for (const auto& column : stats.columns) top = std::max<std::uint32_t>(top, std::uint32_t(column[0]) + column[1]);
    return top;
}

StatusCell status_cell(const Entry& entry) {
    if (!entry.status) return {"ERR", kRed};
    const auto code = *entry.status;
    return {std::to_string(code), code == 429 ? kRed : code < 400 ? kGreen : kAmber};
}

std::string size_text(std::uint64_t bytes) {
    if (bytes == 0) return "–";
    if (bytes < 1024) return fmt::format("{} B", bytes);
    if (bytes < 1024 * 1024) return fmt::format("{:.1f} KB", static_cast<double>(bytes) / 1024);
    return fmt::format("{:.1f} MB", static_cast<double>(bytes) / (1024 * 1024));
}

std::string duration_text(Duration duration) {
    const double seconds = std::chrono::duration<double>(duration).count();
    if (duration < 1s) return fmt::format("{} ms", std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
    if (duration < 10s) return fmt::format("{:.1f} s", seconds);
    return fmt::format("{:.0f} s", seconds);
}

bool held_back(const Entry& entry) { return entry.held_back >= 50ms; }

std::string took_text(const Entry& entry) {
    auto text = duration_text(entry.took);
    if (held_back(entry)) text += " +" + duration_text(entry.held_back);
    return text;
}

std::string row_tooltip(const Entry& entry) {
    std::string text = fmt::format("#{}  {} {}\n", entry.seq, entry.method, entry.path);
    text += entry.status ? i18n::tr_args("Status: {status}", {{"status", std::to_string(*entry.status)}})
                         : i18n::tr_args("Status: {status}", {{"status", std::string(i18n::tr("no answer"))}});
    text += "\n" + i18n::tr_args("Took: {took}", {{"took", duration_text(entry.took)}});
    if (held_back(entry))
        text += "\n" + i18n::tr_args("Held back first: {held} (rate limits / history pacing)",
                                     {{"held", duration_text(entry.held_back)}});
    if (entry.note) text += "\n" + *entry.note;
    text += "\n" + std::string(i18n::tr("Right-click to copy the address."));
    return text;
}

WindowResult window(integrations::RequestLogView& view, const style::Theme& theme) {
    WindowResult result;
    if (!view.open) return result;
    const auto palette = ui_palette(theme);
    const overlays::MovableSizing sizing{
        .first_size = {820, 480}, .min_size = {560, 280}, .padding = {16, 16}, .grip = ui::imgui(theme.text_muted)};
    overlays::FrameLook look = overlays::floating_look(theme);
    look.border = ui::modal_stroke(theme.light);
    overlays::movable_window(kRequestLogWindow, sizing, look, [&] {
        if (ui::escape_pressed_for(kRequestLogWindow)) view.open = false;
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const float left = ImGui::GetCursorScreenPos().x;
        const float right = left + ImGui::GetContentRegionAvail().x;
        // Title and close.
        const ImVec2 title = ImGui::GetCursorScreenPos();
        paint_text(list, {title.x, title.y + 12}, Align2::left_center(), std::string(i18n::tr("Request Log")),
                   family_font("bold", 16), theme.header_primary);
        ImGui::SetCursorScreenPos({right - 24, title.y});
        bool close = false;
        app_directory::close_button(close, theme.interactive_normal);
        if (close) view.open = false;
        ImGui::SetCursorScreenPos({title.x, title.y + 30});

        std::optional<std::string> copy;
        discord::reqlog::read([&](const std::deque<Entry>& log) {
            const auto stats = minute_stats(log, discord::http::clock()->now());
            // Summary row.
            ImVec2 at = ImGui::GetCursorScreenPos();
            at.y += 10;
            summary_pair(list, at, stats.api, i18n::tr("to Discord's API"), theme.text_normal);
            summary_pair(list, at, stats.media, i18n::tr("pictures & media"), theme.text_normal);
            summary_pair(list, at, stats.rate_limited, i18n::tr("rate limited (429)"),
                         stats.rate_limited > 0 ? kRed : theme.text_normal);
            summary_pair(list, at, stats.held_back, i18n::tr("held back by Kestrava"), theme.text_normal);
            paint_text(list, at, Align2::left_center(), std::string(i18n::tr("last minute")), default_font(13),
                       theme.text_muted);
            ImGui::Dummy({1, 26});
            chart(list, ImGui::GetCursorScreenPos(), right - left, stats, theme);
            ImGui::Dummy({1, 48});
        });
        // Filters, Clear and Pause.
        TextEditOptions filter;
        filter.hint = std::string(i18n::tr("Filter by method, path or status"));
        filter.width = 260;
        filter.font = default_font(14);
        text_edit("request_log_filter", view.filter, filter);
        ImGui::SameLine(0, 12);
        check_toggle(view.show_api, palette);
        ImGui::SameLine(0, 4);
        bold_label(i18n::verbatim("API"), theme.text_normal);
        ImGui::SameLine(0, 12);
        check_toggle(view.show_media, palette);
        ImGui::SameLine(0, 4);
        bold_label(i18n::tr("Pictures & media"), theme.text_normal);
        // Clear and Pause go under the filters when the window is too narrow for them beside.
        const std::string_view pause_label = view.pause.paused ? i18n::tr("Paused") : i18n::tr("Pause");
        const float buttons = 12 + button_width(i18n::tr("Clear")) + 8 + button_width(pause_label);
        if (ImGui::GetItemRectMax().x + buttons <= right) ImGui::SameLine(0, 12);
        if (button(palette, ButtonKind::secondary, i18n::tr("Clear")).clicked) {
            discord::reqlog::clear();
            view.pause.paused = false;
        }
        ImGui::SameLine(0, 8);
        if (button(palette, view.pause.paused ? ButtonKind::primary : ButtonKind::secondary, pause_label).clicked) {
            view.pause.paused = !view.pause.paused;
            view.pause.at = discord::reqlog::NEXT_SEQ.load();
        }
        ImGui::Dummy({1, 6});
        header(list, left, right, ImGui::GetCursorScreenPos().y, theme);
        ImGui::Dummy({1, 24});
        discord::reqlog::read([&](const std::deque<Entry>& log) {
            const auto rows = collect::request_log_rows(log, view);
            if (rows.empty()) {
                ImGui::Dummy({1, 12});
                wrapped(std::string(log.empty() ? i18n::tr("Nothing yet: requests show here as Kestrava sends them.")
                                                : i18n::tr("No requests match.")),
                        default_font(14), theme.text_muted);
                return;
            }
            copy = row_details(rows, left, right, theme);
        });
        result.copy = std::move(copy);
    });
    return result;
}

}  // namespace kestrava::ui::request_log

namespace kestrava::collect {

std::vector<const discord::reqlog::Entry*> request_log_rows(const std::deque<discord::reqlog::Entry>& log,
                                                            const integrations::RequestLogView& view) {
    using ui::request_log::lower;
    const std::string filter = lower(ui::request_log::trimmed(view.filter));
    std::vector<const discord::reqlog::Entry*> rows;
    for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
        if (view.pause.paused && entry->seq > view.pause.at) continue;
        if (!(entry->media ? view.show_media : view.show_api)) continue;
        if (!filter.empty() && lower(entry->path).find(filter) == std::string::npos && lower(entry->method) != filter &&
            !(entry->status && std::to_string(*entry->status) == filter))
            continue;
        rows.push_back(&*entry);
    }
    return rows;
}

}  // namespace kestrava::collect
