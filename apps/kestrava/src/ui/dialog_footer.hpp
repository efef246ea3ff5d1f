#pragma once
// A dialog's closing pair of buttons, laid out from the right: the first at
// the row's right end, the second 8 points to its left, both centred on one
// line. The row reports clicks; the dialog acts on them.

#include <imgui/imgui.h>

#include <optional>
#include <string_view>

#include "ui/colors.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

struct FooterButton {
    std::string_view label;           // English key, translated when drawn
    FontId font = default_font(14.0f);
    Color32 text = Color32::white();  // premultiplied
    std::optional<Color32> fill;      // none: a frameless button, its text alone
    ImVec2 min_size{0, 36};
    float rounding = 8.0f;
    bool enabled = true;  // a disabled button is drawn dimmed and ignores clicks
    bool pointing_hand = true;
};

struct FooterClicks {
    bool first = false;
    bool second = false;
};

// The size a button takes: its label and 12 points each side, at least its minimum.
ImVec2 footer_button_size(const FooterButton& button);

// One such button at the cursor, as large as `footer_button_size`; true on a click.
bool footer_button_here(const FooterButton& button);

// One row `width` wide from the cursor: `first` meets its right end, `second` stands to its left.
FooterClicks footer_buttons(std::string_view id, float width, const FooterButton& first, const FooterButton& second);

}  // namespace kestrava::ui
