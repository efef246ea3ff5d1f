#pragma once
// The context-menu pop-up of the column's menus: a list of entries in a
// floating frame, where a submenu row opens its level beside itself on hover
// (to the left near the window's right edge). Generic over nothing: every
// entry carries a MenuAction.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <imgui/imgui.h>

#include "nav/menu_action.hpp"
#include "ui/host_frames.hpp"
#include "ui/palette.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::nav {

struct MenuEntry {
    struct Action {
        std::string label;
        std::optional<std::string> icon;
        std::optional<std::string> description;
        bool danger = false;
        bool enabled = true;
        MenuAction payload;
        std::optional<std::string> detail;  // a glyph at the row's right end
    };
    struct Toggle {
        std::string label;
        std::optional<std::string> icon;
        bool checked = false;
        MenuAction payload;
    };
    struct Radio {
        std::string label;
        std::optional<std::string> description;
        bool selected = false;
        MenuAction payload;
    };
    struct Submenu {
        std::string label;
        std::optional<std::string> icon;
        std::optional<std::string> description;
        std::vector<MenuEntry> children;
    };
    struct Separator {};
    // A small muted title over the rows that follow; never chosen.
    struct Heading {
        std::string text;
    };
    // A row of emoji buttons; a click chooses `payload` with `page` set to
    // the clicked emoji.
    struct EmojiRow {
        std::vector<std::string> emoji;
        MenuAction payload;
    };
    std::variant<Action, Toggle, Radio, Submenu, Separator, Heading, EmojiRow> kind;

    const std::string* label() const;
};

// An enabled Action entry unless told, not danger, without icon or description.
MenuEntry action_entry(std::string_view label, MenuAction payload, bool enabled = true,
                       std::optional<std::string> icon = std::nullopt);

// Whether an open menu closes this frame, from the GUI's input (see menu_closes).
bool menu_closes_now(bool chosen, std::uint64_t opened_pass, std::span<const ImVec4> rects);

inline constexpr float kMenuMinWidth = 126.0f;
inline constexpr float kMenuMaxWidth = 302.0f;
// A row with a description shows it on a second line.
inline constexpr float kTwoLineRowHeight = 52.0f;
inline constexpr float kHeadingRowHeight = 22.0f;
// An emoji row's cells and the 6 points below them.
inline constexpr float kEmojiRowHeight = 44.0f + 6.0f;
bool has_description(const MenuEntry& entry);

// The entries with a separator dropped where it would follow another one or
// open or close the menu (a group whose entries are all absent leaves none).
std::vector<MenuEntry> without_stray_separators(std::vector<MenuEntry> entries);

// A level's content width from its labels' widths: 16 plus the widest entry,
// within 126 .. 302.
float menu_width(std::span<const MenuEntry> entries, const std::function<float(const std::string&)>& text_width);
// A child level opens 12 points right of its row, or left of it where the
// window's edge leaves no room.
inline constexpr float kSubmenuGap = 12.0f;
// Whether the stored open-submenu path, last used by `shown_menu` in pass
// `shown_pass`, still belongs to `menu` in `pass`: a menu that did not show
// in the previous pass (it was closed, or another menu was open) opens with
// no submenu open.
bool keeps_submenu_path(std::string_view shown_menu, std::uint64_t shown_pass, std::string_view menu,
                        std::uint64_t pass);
// Forgets the stored open-submenu path, so that the next menu shown opens
// with no submenu open (needs a GUI context).
void forget_submenu_path();
// The open-submenu path after a row of level `depth` was hovered.
bool update_submenu_path(std::vector<std::size_t>& path, std::size_t depth, std::size_t hovered, bool is_submenu);

// Draws level `depth` at (x, y), inside the window (above or left of the
// point where it lacks the room), and its open submenu; appends each level's
// rectangle; a clicked entry's payload lands in `chosen`. A least width
// widens the level past the one its labels give, never narrows it below;
// a frame replaces the context menus' own.
void show_menu_level(const style::Theme& theme, const ui::Palette& palette, const std::string& id,
                     std::span<const MenuEntry> entries, std::size_t depth, ImVec2 at,
                     std::optional<MenuAction>& chosen, std::vector<ImVec4>& rects,
                     std::optional<float> least_width = std::nullopt, const ui::HostFrame* frame = nullptr);

// Whether a menu opened at pass `opened_pass` closes now: a choice, a press
// outside all its rectangles from the second pass after opening, or Escape.
bool menu_closes(bool chosen, std::uint64_t pass, std::uint64_t opened_pass, bool pressed,
                 std::optional<ImVec2> pointer, std::span<const ImVec4> rects, bool escape);

}  // namespace kestrava::nav
