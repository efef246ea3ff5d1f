#pragma once
// The quick switcher's box: heading, a search field that keeps the keyboard,
// and the rows; Enter takes the first row, a click any row, a press outside
// the window closes it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "switcher/candidates.hpp"
#include "ui/colors.hpp"

namespace kestrava::ui {

struct SwitcherColors {
    Color32 heading;    // header_secondary
    Color32 highlight;  // bg_hover
    Color32 title;      // header_primary
    Color32 muted;      // text_muted
    Color32 field;      // the search field's box: input_bg
};

struct SwitcherInputs {
    const std::vector<switcher::SwitcherEntry>& entries;
    std::string& query;
    const std::string& query_lower;
    std::optional<std::size_t>& chosen;
    bool& close;
    SwitcherColors colors;
};

// The inside of the switcher window (the current ImGui window).
void quick_switcher(SwitcherInputs in);
void quick_switcher_rows(const std::vector<switcher::SwitcherEntry>& entries, const std::string& query_lower,
                         const SwitcherColors& colors, std::optional<std::size_t>& chosen);

}  // namespace kestrava::ui
