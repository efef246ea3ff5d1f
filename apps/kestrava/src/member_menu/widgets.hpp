#pragma once
// The rows the member menu and the moderation dialogs are built from: a check
// row (its height by the interface density, an optional role-colour dot), a
// radio row with its circle in front of the label, and a row of pill chips.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "member_menu/moderation.hpp"
#include "overlays/dialog_frame.hpp"
#include "style/theme.hpp"
#include "ui/buttons.hpp"
#include "ui/response.hpp"

namespace kestrava::member_menu {

// 28, 34 or 40 points for compact, normal and spacious density.
float check_row_height(ui::Density density);

// A row with a shown (translated) label and a check box at its right end; clicked only when enabled.
ui::Response check_row(const style::Theme& theme, std::optional<std::uint32_t> dot_rgb, std::string_view label,
                       bool checked, bool enabled = true);
ui::Response radio_row(const style::Theme& theme, std::string_view label, bool selected);
// The choices as pills wrapping within `width`; the value of one not already chosen that was clicked.
std::optional<std::uint64_t> chip_row(const style::Theme& theme, std::span<const Choice> choices, std::uint64_t chosen,
                                      float width);

// A field's heading in a moderation dialog (a catalogue key), 8 points above its field.
void field_heading(const style::Theme& theme, std::string_view key);

enum class DialogButtonKind : unsigned char { primary, secondary, danger };
// A dialog's button, at least 96 wide and 38 high; half strength and deaf to clicks when disabled.
float dialog_button_width(std::string_view shown);
ui::Response dialog_button(const style::Theme& theme, std::string_view shown, DialogButtonKind kind, bool enabled = true);

// The frame of the member menu and of the pop-ups of its dialogs: the floating
// fill rounded by 8, an outline dark on light themes and light on the others, a soft shadow.
overlays::FrameLook popup_look(const style::Theme& theme);

// The line between two groups of menu rows: 8 points, a hairline across the row, 9 points.
void menu_separator(const style::Theme& theme);

}  // namespace kestrava::member_menu
