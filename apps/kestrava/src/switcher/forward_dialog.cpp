#include "switcher/forward_dialog.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/cursor.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::switcher {

namespace {

constexpr float kWidth = 440.0f;
constexpr float kRow = 40.0f;
constexpr const char* kChannelGlyph = "\U000F1001";

void destination_rows(ForwardState& state, const std::vector<SwitcherEntry>& destinations, const style::Theme& theme) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        const auto& entry = destinations[i];
        ImGui::PushID(static_cast<int>(i));
        const ui::Response row = ui::allocate({ui::available_width(), kRow}, ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(row);
        const bool selected = state.selected == entry.id;
        if (row.hovered || selected) list.AddRectFilled(row.min, row.max, ui::imgui(theme.bg_hover), 4.0f);
        const float y = row.center().y;
        if (entry.icon || entry.subtitle.empty())
            ui::avatar(list, {row.min.x + 8, y - 12}, {row.min.x + 32, y + 12}, entry.icon, entry.title);
        else
            ui::paint_text(list, {row.min.x + 20, y}, ui::Align2::center_center(), kChannelGlyph,
                           ui::family_font("icons", 18.0f), theme.text_muted);
        ui::paint_text(list, {row.min.x + 42, entry.subtitle.empty() ? y : y - 8}, ui::Align2::left_center(),
                       entry.title, ui::default_font(15.0f), theme.header_primary);
        if (!entry.subtitle.empty())
            ui::paint_text(list, {row.min.x + 42, y + 9}, ui::Align2::left_center(), entry.subtitle,
                           ui::default_font(12.0f), theme.text_muted);
        const ImVec2 radio{row.max.x - 18, y};
        list.AddCircle(radio, 9.0f, ui::imgui(selected ? theme.accent : theme.interactive_normal), 0, 2.0f);
        if (selected) list.AddCircleFilled(radio, 5.0f, ui::imgui(theme.accent));
        if (row.clicked) state.selected = entry.id;
    }
}

}  // namespace

bool forward_closes(const DialogReport& report, bool escape, std::string_view comment) {
    return escape || report.close || (report.pressed_outside && comment.empty());
}

DialogReport run_forward_dialog(ForwardState& state, const std::vector<SwitcherEntry>& destinations,
                                const style::Theme& theme, const ui::Palette& palette) {
    DialogReport report;
    const overlays::FrameLook look{.fill = theme.bg_primary, .outline = theme.border, .rounding = 8.0f};
    const auto modal = overlays::modal_dialog("forward_dialog", look, {.width = kWidth, .padding = {16, 16}, .backdrop_alpha = 0, .height = std::nullopt}, [&] {
        const std::string title(state.share_text ? i18n::tr("Share Profile") : i18n::tr("Forward To"));
        ui::label(title, ui::family_font("bold", 20.0f), theme.header_primary);
        ImGui::Dummy({0, 4});
        ui::label(std::string(i18n::tr("Select where you want to share this.")), ui::default_font(13.0f),
                  theme.text_muted);
        ImGui::Dummy({0, 8});
        ui::TextEditOptions search;
        search.hint = std::string(i18n::tr("Search"));
        search.font = ui::default_font(15.0f);
        search.colors.text = theme.header_primary;
        const ImVec2 field = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddRectFilled({field.x - 4, field.y - 4}, {field.x + kWidth - 28, field.y + 24},
                                                   ui::imgui(theme.input_bg), 6.0f);
        ui::text_edit("forward_query", state.query, search);
        ImGui::Dummy({0, 8});
        ui::ScrollAreaOptions rows;
        rows.max_height = 280.0f;
        ui::scroll_area("forward_rows", rows, [&] { destination_rows(state, destinations, theme); });
        ImGui::Dummy({0, 8});
        ImDrawList& list = *ImGui::GetWindowDrawList();
        if (state.share_text) {
            const ImVec2 at = ImGui::GetCursorScreenPos();
            list.AddRectFilled(at, {at.x + kWidth - 32, at.y + 32}, ui::imgui(theme.bg_secondary), 6.0f);
            ui::paint_text(list, {at.x + 10, at.y + 16}, ui::Align2::left_center(), *state.share_text,
                           ui::default_font(14.0f), theme.text_link);
            ImGui::Dummy({0, 40});
        }
        ui::TextEditOptions comment;
        comment.hint = std::string(i18n::tr("Add an optional message..."));
        comment.font = ui::default_font(15.0f);
        comment.colors.text = theme.text_normal;
        const ImVec2 at = ImGui::GetCursorScreenPos();
        list.AddRectFilled({at.x - 4, at.y - 4}, {at.x + kWidth - 28, at.y + 26}, ui::imgui(theme.input_bg), 6.0f);
        ui::text_edit("forward_comment", state.comment, comment);
        ImGui::Dummy({0, 12});
        if (ui::button(palette, ui::ButtonKind::secondary, i18n::tr("Cancel")).clicked) report.close = true;
        ImGui::SameLine(0, 8);
        if (ui::button(palette, ui::ButtonKind::primary, i18n::tr("Send"), state.selected.has_value()).clicked)
            report.send = true;
    });
    report.pressed_outside = modal.pressed_outside;
    return report;
}

}  // namespace kestrava::switcher
