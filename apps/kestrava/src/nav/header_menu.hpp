#pragma once
// The server header's drop-down: its permission-gated rows and the menu
// drawn under the column's header.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "nav/menu_action.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::nav {

struct HeaderMenuInputs {
    std::uint64_t permissions = 0;
    bool community = false;
    bool can_open_settings = false;
    bool has_active_threads = false;
    bool show_all_channels = false;
    bool hide_muted = false;
    bool owner = false;
};

struct HeaderRow {
    std::string label;  // empty: a separator
    std::string glyph;
    std::optional<bool> checked;
    bool danger = false;
    MenuAction action;
    bool separator() const { return label.empty(); }
};

std::vector<HeaderRow> header_menu_rows(const HeaderMenuInputs& inputs);

// The drop-down at (header left + 8, header bottom + 4), as wide as the
// header less 16; returns the chosen action and gives its rectangle.
std::optional<MenuAction> guild_header_dropdown(const style::Theme& theme, ImVec2 header_min, ImVec2 header_max,
                                                const std::vector<HeaderRow>& rows, ImVec4& rect);

}  // namespace kestrava::nav
