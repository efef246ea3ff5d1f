#pragma once
// The keyboard shortcuts sheet's table: the client's shortcuts in five
// groups, each row with its key combinations, and the sizes its columns
// take in a given width.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/key_cap.hpp"

namespace kestrava::overlays {

// Which platform shows a row: every one, only the one with the command
// key's own history keys (ours: Ctrl+[ and Ctrl+]), or only the others.
enum class RowPlatform : std::uint8_t { any, command_keys, others };

struct ShortcutRow {
    std::string_view label;  // an English catalogue key
    std::vector<std::vector<ui::KeyPiece>> combinations;
    RowPlatform platform = RowPlatform::any;
};

struct ShortcutGroup {
    std::string_view title;  // an English catalogue key
    std::vector<ShortcutRow> rows;
};

// The whole table, in order.
const std::vector<ShortcutGroup>& shortcut_table();

// The groups as this platform shows them: rows for the other platform left
// out, and a group left with no row dropped.
std::vector<ShortcutGroup> shown_shortcut_groups();

// The text on a key's cap in the sheet: the modifiers by name as this
// platform's keyboards print them, the other named keys as symbols or short
// capitals ("⏎", "ESC", "▲"), a plain key as itself.
std::string sheet_cap_label(const ui::KeyPiece& key);

// One combination as one text: with `glyphs` the keys' symbols run together
// ("⌘⇧M"), else their names joined by "+" ("Ctrl+Shift+M").
std::string combo_text(const std::vector<ui::KeyPiece>& keys, bool glyphs);

// The sheet's columns: how many fit the inner width (180 wide, 24 apart,
// at least one), and their widths once the spare width is shared among the
// columns whose natural width asks for more than 180.
int shortcut_columns(float inner_width);
std::vector<float> shortcut_column_widths(float inner_width, std::span<const float> natural_widths);

}  // namespace kestrava::overlays
