#pragma once
// The server header's drop-down: its permission-gated rows and the menu
// drawn under the column's header.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "discord/model/guild.hpp"
#include "nav/menu_action.hpp"
#include "ui/colors.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::nav {

// A server's tag as the drop-down's first row shows it.
struct HeaderTag {
    std::string text;
    std::optional<std::string> badge_url;
    bool operator==(const HeaderTag&) const = default;
};

// The tag of a server with the "GUILD_TAGS" feature and a non-empty tag text.
std::optional<HeaderTag> header_tag(const discord::model::Guild& guild);

struct HeaderMenuInputs {
    std::uint64_t permissions = 0;
    bool community = false;
    bool can_open_settings = false;
    bool has_active_threads = false;
    bool show_all_channels = false;
    bool hide_muted = false;
    bool owner = false;
    std::optional<HeaderTag> tag{};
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
// header less 16; returns the chosen action and gives its rectangle and
// whether the server-tag row was clicked.
std::optional<MenuAction> guild_header_dropdown(const style::Theme& theme, ImVec2 header_min, ImVec2 header_max,
                                                const std::optional<HeaderTag>& tag,
                                                const std::vector<HeaderRow>& rows, ImVec4& rect, bool& tag_clicked);

// A server tag's pill at (left, top): the badge (size × size) when there is
// one, then the tag text in bold 12; returns its width.
float paint_server_tag_pill(ImDrawList& list, ui::Color32 text_colour, float left, float top, float badge_size,
                            std::string_view text, const std::optional<std::string>& badge_url);

}  // namespace kestrava::nav
