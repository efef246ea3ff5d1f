#pragma once
// The rows the member menu and the moderation dialogs are built from: a check
// row (its height by the interface density, an optional role-colour dot), a
// radio row with its circle in front of the label, and a row of pill chips.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "member_menu/moderation.hpp"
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

}  // namespace kestrava::member_menu
