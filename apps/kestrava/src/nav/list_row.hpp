#pragma once
// The sidebar's channel-like row: icon, name, unread and muted looks, the
// participant-count pill, the mention badge and room for hover buttons.

#include <cstdint>
#include <string_view>

#include "ui/response.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::nav {

struct ListRowLook {
    bool selected = false;
    bool unread = false;
    bool muted = false;
    std::uint32_t mentions = 0;
};

struct ListRowExtras {
    bool show_count = false;
    std::uint64_t count = 0;
    std::uint32_t limit = 0;
    float extra_width = 0;
    std::uint8_t button_count = 0;
};

struct ListRowOutcome {
    ui::Response response;
    ImVec2 free_min{0, 0};
    ImVec2 free_max{0, 0};
};

// The right-hand reserve of a row (step 6): buttons, the count pill, the badge.
float list_row_reserve(bool buttons_shown, const ListRowExtras& extras, const ListRowLook& look, float pill_width);

ListRowOutcome list_row(const style::Theme& theme, float height, const ListRowLook& look, std::string_view glyph,
                        std::string_view name, const ListRowExtras& extras);

// A navigation entry such as Members: a glyph and a label in a 34-point
// row, lit while selected or hovered.
ui::Response nav_entry_row(const style::Theme& theme, std::string_view glyph, std::string_view label, bool selected);

}  // namespace kestrava::nav
