#pragma once
// One drawing pass over a voice menu's rows: each row draws, reports its
// action, and notes whether the pointer is on the rows or asks for a sub-list;
// at the end the sub-list that stays open is settled.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/call_interface.hpp"
#include "ui/response.hpp"

namespace kestrava::hosts {

struct MenuRowPass {
    const VoiceMenuView& view;
    VoiceMenuBody body{};
    std::optional<std::uint8_t> asked_list{};
    float asked_y = 0;
    bool over_rows = false;  // the pointer is on a row that is not a submenu row

    // A row naming a sub-list, shown open while that list is.
    void submenu(std::string_view label, const std::string& value, std::uint8_t list);
    void note(const ui::Response& row) { over_rows = over_rows || row.hovered; }
    // Rows that add `action` when clicked.
    void item(std::optional<std::string_view> icon, std::string_view label, const VoiceMenuAction& action,
              bool danger = false);
    void toggle(std::string_view label, bool on, const VoiceMenuAction& action);
    void radio(std::string_view label, bool selected, const VoiceMenuAction& action);
    // A slider adding `action` with its value each frame it moves or is released.
    void slider(std::string_view id, std::string_view label, float value, float max, VoiceMenuAction action,
                bool decibels = false);

    // The sub-list asked for; else none when the pointer is on the rows or
    // none was open; else the open one stays (the pointer is on its way to it).
    VoiceMenuBody finish();
};

}  // namespace kestrava::hosts
