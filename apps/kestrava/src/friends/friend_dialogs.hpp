#pragma once
// The friend dialogs' shared anatomy (title, close button, wrapped text, a
// footer of Cancel and a confirming button, placed from the dialog's edges)
// and the confirmation of a stranger's friend request.

#include <string>
#include <string_view>

#include "discord/model/id.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::friends {

struct DialogReport {
    bool close = false;    // the close button or Cancel
    bool confirm = false;  // the confirming button, or Enter while it holds the keyboard
};

enum class ConfirmStyle : unsigned char { primary, danger };

struct DialogText {
    std::string title;
    std::string text;               // wrapped at the width less 48
    std::string_view confirm;       // an English key
    ConfirmStyle style = ConfirmStyle::primary;
};

// One block `width` wide and 144 + the text's height high at the layout cursor.
DialogReport dialog_anatomy(const style::Theme& theme, float width, const DialogText& text);

// "Accept friend request?".
DialogReport accept_request_dialog(const style::Theme& theme, float width);

}  // namespace kestrava::friends
