#pragma once
// The custom status editor's window: its heading, the prompt by the user's
// name, the field with the current emoji and its clear glyph, and "Save" with
// "Cancel" to its left, over a dimmed backdrop.

#include <optional>
#include <string>
#include <string_view>

#include "account_menu/custom_status.hpp"
#include "style/theme.hpp"
#include "ui/palette.hpp"

namespace kestrava::account_menu {

struct EditorInputs {
    const style::Theme& theme;
    const ui::Palette& palette;
    std::optional<std::string_view> emoji_image;  // the current status's emoji image address
    std::string_view own_name;
    bool escape = false;
};

// Draws one frame of the editor over `text` and reports what happened.
EditorReport run_status_editor(std::string& text, const EditorInputs& in);

}  // namespace kestrava::account_menu
