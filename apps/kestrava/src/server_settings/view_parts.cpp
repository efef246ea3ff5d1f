#include "server_settings/view_parts.hpp"

#include <cmath>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/cursor.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace {

void paint_arc(ImDrawList& list, ImVec2 centre, float radius, ui::Color32 colour) {
    const float start = static_cast<float>(ImGui::GetTime() * 6.0);
    list.PathArcTo(centre, radius, start, start + 4.2f, 20);
    list.PathStroke(ui::imgui(colour), 0, 2.5f);
}

}  // namespace

ui::TextEditOptions field_options(float width, std::size_t limit, std::string_view hint, std::size_t rows, float size) {
    ui::TextEditOptions options;
    options.multiline = rows > 1;
    options.hint = hint.empty() ? std::string() : std::string(i18n::tr_runtime(hint));
    options.width = width;
    options.min_rows = rows;
    options.char_limit = limit;
    options.font = ui::default_font(size);
    return options;
}

void space(float height) { ImGui::Dummy({1, height}); }

void page_title(const style::Theme& theme, std::string_view english) {
    ui::label(std::string(i18n::tr_runtime(english)), ui::family_font("bold", 20), theme.header_primary);
    space(16);
}

void section_heading(const style::Theme& theme, std::string_view english) {
    std::string text(i18n::tr_runtime(english));
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ui::label(std::move(text), ui::family_font("bold", 12), theme.header_secondary);
    space(4);
}

void section_note(const style::Theme& theme, std::string_view english) {
    ui::wrapped(std::string(i18n::tr_runtime(english)), ui::default_font(14), theme.text_muted);
}

void divider(const style::Theme& theme) {
    space(20);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(at, {at.x + ui::available_width(), at.y}, ui::imgui(theme.border), 1);
    space(20);
}

bool radio_row(const PageView& view, std::string_view english, bool selected) {
    const float width = ui::available_width();
    const ui::Response r = ui::allocate({width, 44}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(view.theme.bg_hover), 4);
    const ImVec2 centre{r.min.x + 20, r.center().y};
    const auto colour = selected ? view.theme.accent : view.theme.interactive_normal;
    list.AddCircle(centre, 9, ui::imgui(colour), 24, 2);
    if (selected) list.AddCircleFilled(centre, 5, ui::imgui(colour), 24);
    ui::paint_text(list, {r.min.x + 40, r.center().y}, ui::Align2::left_center(), std::string(i18n::tr_runtime(english)),
                   ui::default_font(15), view.theme.text_normal);
    return r.clicked;
}

void spinner_row(const style::Theme& theme, bool with_text) {
    const ui::Response r = ui::allocate({ui::available_width(), 40}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    paint_arc(list, {r.min.x + 14, r.center().y}, 9, theme.text_muted);
    if (with_text)
        ui::paint_text(list, {r.min.x + 34, r.center().y}, ui::Align2::left_center(), std::string(i18n::tr("Loading…")),
                       ui::default_font(14), theme.text_muted);
}

const boost::json::value* loaded_or_status(const PageView& view, std::string_view key, std::string_view path) {
    const Answer* stored = view.host.result(key);
    if (stored && *stored) return &**stored;
    if (!stored) {
        spinner_row(view.theme, true);
        return nullptr;
    }
    ui::wrapped(i18n::tr_args("Couldn't load this: {e}", {{"e", stored->error().text}}), ui::default_font(14),
                view.theme.danger_text);
    space(8);
    if (ui::button(view.palette, ui::ButtonKind::secondary, "Try Again").clicked)
        view.actions.push_back(act::Fetch{.key = std::string(key), .path = std::string(path)});
    return nullptr;
}

ui::Response nav_item(const style::Theme& theme, std::string_view english, bool selected, bool danger) {
    const ui::Response r = ui::allocate({ui::available_width(), 32}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    if (selected) list.AddRectFilled(r.min, r.max, ui::imgui(theme.bg_selected), 4);
    else if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(theme.bg_hover), 4);
    const auto colour = danger     ? theme.danger
                        : selected ? theme.interactive_active
                        : r.hovered ? theme.interactive_hover
                                    : theme.interactive_normal;
    ui::paint_text(list, {r.min.x + 10, r.center().y}, ui::Align2::left_center(), std::string(i18n::tr_runtime(english)),
                   ui::default_font(15.5f), colour);
    return r;
}

void nav_separator(const style::Theme& theme) {
    space(8);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine({at.x + 10, at.y}, {at.x + ui::available_width() - 10, at.y}, ui::imgui(theme.border), 1);
    space(8);
}

UnsavedBarReport unsaved_bar(const PageView& view, bool busy, std::optional<double> warning) {
    UnsavedBarReport report;
    const float width = std::min(view.width, ui::available_width());
    ImVec2 at = ImGui::GetCursorScreenPos();
    if (warning) at.x += static_cast<float>(std::sin(*warning * 40.0) * 6.0 * (1.0 - *warning));
    const ImVec2 max{at.x + width, at.y + 52};
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(at, max, ui::imgui(warning ? view.theme.danger : view.theme.bg_floating), 8);
    ui::paint_text(list, {at.x + 16, at.y + 26}, ui::Align2::left_center(),
                   std::string(i18n::tr("Careful — you have unsaved changes!")), ui::default_font(15),
                   view.theme.text_normal);
    const std::string_view save_label = busy ? "Saving…" : "Save Changes";
    const float save_width = ui::button_width(save_label);
    const float reset_width = ui::button_width("Reset");
    ImGui::SetCursorScreenPos({max.x - 12 - save_width - 8 - reset_width, at.y + 10});
    report.reset = ui::button(view.palette, ui::ButtonKind::secondary, "Reset", !busy).clicked;
    ImGui::SameLine(0, 8);
    report.save = ui::button(view.palette, ui::ButtonKind::success, save_label, !busy).clicked;
    ImGui::SetCursorScreenPos({at.x, max.y});
    return report;
}

}  // namespace kestrava::server_settings
