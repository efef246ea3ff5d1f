#pragma once
// The forum toolbar's two pop-ups: Sort & View (sort order, layout and tag
// matching, kept per forum in prefs.json) and the tag picker.

#include <cstdint>
#include <optional>
#include <string>

#include "pages/forum_panel.hpp"
#include "persistence/local_prefs.hpp"

namespace kestrava::forum {

// What the Sort & View menu chose this frame: the forum's new entry, none to remove it.
struct ViewMenuChoice {
    std::optional<ForumView> stored{};
};

struct PopupFrame {
    std::optional<ViewMenuChoice> choice{};
    bool close = false;  // Escape, or a click outside after the frame it opened in
};

// `stored`: the forum's entry of "forum_views", all null without one.
PopupFrame view_menu_popup(const PanelInput& in, const PopupAnchor& anchor, const ForumView& stored,
                           std::uint64_t pass);
PopupFrame tag_picker_popup(const PanelInput& in, const PopupAnchor& anchor, const ForumState& state, ForumRequests& out,
                            std::uint64_t pass);

// A row of the Sort & View menu with its radio mark; true when clicked.
bool option_row(const style::Theme& theme, const std::string& label, bool selected, float width);

// What the view does with a choice: the entry to store, none to remove it.
std::optional<ForumView> apply_view_choice(ForumView working, bool reset);

}  // namespace kestrava::forum
