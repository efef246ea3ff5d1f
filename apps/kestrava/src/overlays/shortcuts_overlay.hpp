#pragma once
// The keyboard shortcuts overlay ("Keyboard Combos"): a sheet over the
// dimmed window with a header of four arrow pads that light up, and the
// shortcut groups in columns below it, in a scroll area.

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "ui/key_cap.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::overlays {

// 0.8 of the screen's width, at least 800 and at most 950 but never closer
// than 16 points to either edge; 0.8 of its height.
ImVec2 shortcuts_overlay_size(ImVec2 screen);

// The four arrow pads, left to right: left, down, up, right.
inline constexpr std::size_t kArrowPads = 4;

// What the overlay keeps between frames.
struct ShortcutsSheet {
    // Per pad: when its current press began (NaN: not pressed) and until
    // when a click keeps it lit, in seconds of the GUI clock.
    std::array<double, kArrowPads> press_start{std::numeric_limits<double>::quiet_NaN(),
                                               std::numeric_limits<double>::quiet_NaN(),
                                               std::numeric_limits<double>::quiet_NaN(),
                                               std::numeric_limits<double>::quiet_NaN()};
    std::array<double, kArrowPads> lit_until{};
    // The arrow keys held down: the window's shortcuts take them from the
    // widgets while the overlay is open, and note them here.
    std::array<bool, kArrowPads> arrow_held{};
    bool pictures_loaded = false;
    float scroll = 0;
};

// Which frame of its picture a pad shows.
enum class PadFrame { idle, flash, lit };

// One pad's step at `now`: a click lights it for half a second; held or lit,
// it flashes for its first 0.1 s, then stays lit. `redraw_at` gets the
// moment the picture next changes by itself.
PadFrame step_pad(ShortcutsSheet& sheet, std::size_t pad, bool clicked, double now, std::optional<double>& redraw_at);

// One laid-out shortcut cell, relative to the groups' top-left corner.
struct ShortcutCell {
    std::string label;  // translated
    float label_height = 0;
    std::vector<std::vector<ui::KeyPiece>> combinations;
    ImVec4 rect{};
};
struct ShortcutGroupLayout {
    std::string title;  // translated
    float top = 0, bottom = 0;
    std::vector<ShortcutCell> cells;
};
struct ShortcutGroupsLayout {
    std::vector<ShortcutGroupLayout> groups;
    float height = 0;
};
// The groups laid out in columns for an overlay `width` wide.
ShortcutGroupsLayout layout_shortcut_groups(float width);

// One combination as key caps with the top-left corner at `at`; the x at
// which a following cap would start.
float paint_key_caps(ImDrawList& list, const std::vector<ui::KeyPiece>& keys, ImVec2 at, const style::Theme& theme);
// The width those caps take.
float key_caps_width(const std::vector<ui::KeyPiece>& keys);

struct ShortcutsOverlayFrame {
    bool close = false;                  // a click outside the sheet
    std::optional<double> redraw_at{};   // GUI clock seconds
};
// The dimmed backdrop and the sheet, centred on the screen, which slides down
// into its place from above the screen as it opens; `page_steps`
// scrolls the groups by pages (Page Down presses less Page Up presses).
ShortcutsOverlayFrame shortcuts_overlay(ShortcutsSheet& sheet, const style::Theme& theme, float page_steps, double now);

// Frees the pads' pictures once the overlay has closed.
void release_shortcut_pictures(ShortcutsSheet& sheet);

}  // namespace kestrava::overlays
