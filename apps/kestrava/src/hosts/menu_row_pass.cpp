#include "hosts/menu_row_pass.hpp"

#include <utility>

#include "ui/voice_menu_rows.hpp"

namespace kestrava::hosts {

namespace rows = ui::voice_menu;

void MenuRowPass::submenu(std::string_view label, const std::string& value, std::uint8_t list) {
    const ui::Response row = rows::submenu_row(view.theme, label, value, view.state.open_list == list);
    if (row.hovered || row.clicked) {
        asked_list = list;
        asked_y = row.min.y;
    }
}

void MenuRowPass::item(std::optional<std::string_view> icon, std::string_view label, const VoiceMenuAction& action,
                       bool danger) {
    const auto row = rows::item_row(view.theme, icon, label, danger);
    note(row);
    if (row.clicked) body.actions.push_back(action);
}

void MenuRowPass::toggle(std::string_view label, bool on, const VoiceMenuAction& action) {
    const auto row = rows::toggle_row(view.theme, label, on);
    note(row);
    if (row.clicked) body.actions.push_back(action);
}

void MenuRowPass::radio(std::string_view label, bool selected, const VoiceMenuAction& action) {
    const auto row = rows::radio_row(view.theme, label, selected);
    note(row);
    if (row.clicked) body.actions.push_back(action);
}

void MenuRowPass::slider(std::string_view id, std::string_view label, float value, float max, VoiceMenuAction action,
                         bool decibels) {
    float shown = value;
    const auto change = decibels ? rows::db_slider_row(view.theme, id, label, shown, max)
                                 : rows::slider_row(view.theme, id, label, shown, max);
    if (!change.changed && !change.released) return;
    action.value = decibels ? shown - 70 : shown;
    action.drag_finished = change.released;
    body.actions.push_back(action);
}

VoiceMenuBody MenuRowPass::finish() {
    if (asked_list) {
        body.open_list = *asked_list;
        body.open_list_y = asked_y;
    } else if (view.state.open_list == 0 || over_rows) {
        body.open_list = 0;
    } else {
        body.open_list = view.state.open_list;
        body.open_list_y = view.state.open_list_y;
    }
    return std::move(body);
}

}  // namespace kestrava::hosts
