#pragma once
// Small controls of the settings dialogs and pages: the check box row and the
// push button painted into a rectangle the dialog has laid out.

#include <string_view>

#include <imgui/imgui.h>

#include "style/theme.hpp"
#include "ui/colors.hpp"

namespace kestrava::server_settings {

// A check box `box` points square with the translated label 12 after it;
// true when an enabled click flipped `value`.
bool checkbox_row(const style::Theme& theme, bool& value, std::string_view english, bool enabled, float box);

struct DialogButton {
    std::string_view key;    // names the button among the dialog's ("save", "cancel", "remove")
    std::string_view label;  // English
    bool primary = false;
    ui::Color32 label_colour;
    bool enabled = true;
};
// The button painted into [min, max] (at half strength when disabled); true
// when an enabled button was clicked.
bool tag_dialog_button(const style::Theme& theme, ImVec2 min, ImVec2 max, const DialogButton& button);

}  // namespace kestrava::server_settings
