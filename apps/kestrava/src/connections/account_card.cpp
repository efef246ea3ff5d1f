#include "connections/account_card.hpp"

#include <algorithm>

#include <boost/json/object.hpp>
#include <imgui/imgui.h>

#include "connections/providers.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/fitted_text.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/svg_image.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::connections {
namespace {

namespace json = boost::json;
using ui::Color32;

bool is_one(const json::value* value) { return value && value->is_number() && !value->is_double() && value->to_number<std::int64_t>() == 1 && !value->is_bool(); }

const json::value* field(const json::value& account, std::string_view key) {
    return account.is_object() ? account.get_object().if_contains(key) : nullptr;
}

bool present(const json::value* value) { return value && !value->is_null(); }

}  // namespace

bool paint_picture(ImDrawList& list, const std::optional<PictureSource>& picture, ImVec2 min, ImVec2 max) {
    if (!picture || !picture->bytes) return false;
    const ui::ImageResult image = ui::svg_image(picture->uri, *picture->bytes, {max.x - min.x, max.y - min.y});
    if (image.state != ui::ImageState::ready) return false;
    ui::paint_texture(list, image, min, max);
    return true;
}

std::vector<SwitchRow> switch_rows(std::string_view type, const json::value& account, bool has_details) {
    std::vector<SwitchRow> rows;
    const bool visible = is_one(field(account, "visibility"));
    rows.push_back({i18n::marked("Display on profile"), "visibility", visible, json::value(visible ? 0 : 1)});
    if (type == "spotify") {
        const auto* shown = field(account, "show_activity");
        const bool on = shown && shown->is_bool() && shown->get_bool();
        rows.push_back({i18n::marked("Display Spotify as your status"), "show_activity", on, json::value(!on)});
    }
    if (has_details || (present(field(account, "metadata_visibility")) && present(field(account, "metadata")))) {
        const bool on = is_one(field(account, "metadata_visibility"));
        rows.push_back({i18n::marked("Display details on profile"), "metadata_visibility", on, json::value(on ? 0 : 1)});
    }
    return rows;
}

void account_card(const AccountCardInput& input, AccountCardSlots& slots) {
    const auto& theme = input.theme;
    auto& list = *ImGui::GetWindowDrawList();
    const float width = input.width;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::PushID(std::string(input.type).append("/").append(input.id).c_str());
    ImGui::Dummy({width, 36});
    // The full-colour logo, else the tinted glyph, else nothing.
    auto picture = provider_logo(input.type);
    if (!picture) picture = provider_icon(input.type);
    paint_picture(list, picture, {top.x, top.y + 2}, {top.x + 32, top.y + 34});
    ui::paint_text(list, {top.x + 48, top.y + 10}, ui::Align2::left_center(), std::string(input.name),
                   ui::family_font("bold", 16), theme.header_primary);
    ui::paint_text(list, {top.x + 48, top.y + 28}, ui::Align2::left_center(), std::string(input.provider),
                   ui::default_font(12), theme.text_normal);
    const ImVec2 box_min{top.x + width - 8 - 16, top.y + 9}, box_max{top.x + width - 8, top.y + 25};
    const ui::Response close = ui::interact({box_min.x - 4, box_min.y - 4}, {box_max.x + 4, box_max.y + 4},
                                            ImGui::GetID("disconnect"), ui::Sense::click);
    ui::pointing_hand_on_hover(close);
    ui::paint_text(list, {(box_min.x + box_max.x) / 2, (box_min.y + box_max.y) / 2}, ui::Align2::center_center(),
                   "\uE711", ui::family_font("icons", 12), close.hovered ? theme.header_primary : theme.text_muted);
    ui::tooltip_text_on_hover(close, std::string(i18n::tr("Disconnect")));
    if (close.clicked) slots.disconnect = PendingDisconnect{std::string(input.type), std::string(input.id)};
    ImGui::Dummy({1, 20});

    if (!input.details.empty()) {
        const ImVec2 panel_min = ImGui::GetCursorScreenPos();
        const ImVec2 panel_max{panel_min.x + width, panel_min.y + 48};
        list.AddRectFilled(panel_min, panel_max, ui::imgui(Color32{12, 12, 11, 20}), 8);
        list.AddRect(panel_min, panel_max, ui::imgui(Color32{6, 6, 6, 10}), 8, 0, 1);
        std::string label;
        for (auto line = input.details.rbegin(); line != input.details.rend(); ++line)
            label += (label.empty() ? "" : "    ") + *line;
        ui::paint_text(list, {panel_min.x + 8, panel_min.y + 24}, ui::Align2::left_center(), label, ui::default_font(12),
                       theme.text_muted);
        const std::string refresh(i18n::tr("Refresh"));
        const float button_width = std::max(60.0f, ui::measure(refresh, ui::family_font("medium", 14)).x + 16);
        const ImVec2 button_min{panel_max.x - 8 - button_width, panel_min.y + 8};
        const ui::Response button = ui::interact(button_min, {panel_max.x - 8, panel_min.y + 40}, ImGui::GetID("refresh"),
                                                 ui::Sense::click);
        ui::pointing_hand_on_hover(button);
        if (button.hovered) list.AddRectFilled(button.min, button.max, ui::imgui(theme.bg_hover), 8);
        ui::paint_box_label(list, button.min, button.max, refresh, ui::family_font("medium", 14), theme.header_primary, 6);
        slots.refresh = button.clicked;
        ImGui::Dummy({width, 48});
        ImGui::Dummy({1, 20});
    }

    const auto rows = switch_rows(input.type, input.account, !input.details.empty());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) ImGui::Dummy({1, 20});
        const ImVec2 row = ImGui::GetCursorScreenPos();
        ui::paint_text(list, {row.x, row.y + 12}, ui::Align2::left_center(), std::string(i18n::tr_runtime(rows[i].label)),
                       ui::family_font("medium", 16), theme.header_primary);
        ImGui::SetCursorScreenPos({row.x + width - 40, row.y});
        bool on = rows[i].on;
        ImGui::PushID(rows[i].key.data(), rows[i].key.data() + rows[i].key.size());
        const bool flipped = ui::settings::toggle_switch(theme, on).changed;
        ImGui::PopID();
        if (flipped)
            slots.change = PendingConnectionChange{std::string(input.type), std::string(input.id),
                                                   json::object{{rows[i].key, rows[i].new_value}}};
        ImGui::SetCursorScreenPos({row.x, row.y + 24});
        ImGui::Dummy({width, 0});
    }
    ImGui::PopID();
}

}  // namespace kestrava::connections
