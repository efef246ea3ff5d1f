#pragma once
// The friend and group dialogs' shared anatomy (title, close button, wrapped
// text with a bold part, a footer of Cancel and a confirming button, placed
// from the dialog's edges), its bodies (a stranger's request, removing a
// friend, leaving a group), the friend button's one-row menu and the label of
// the nickname menu row.

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "discord/model/id.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"

namespace kestrava {
struct Store;
}
namespace kestrava::style {
struct Theme;
}
namespace kestrava::ui {
struct Palette;
}

namespace kestrava::friends {

// The footer buttons' fills: the confirming colour and Cancel's.
inline constexpr ui::Color32 kPrimaryFill = ui::Color32::from_rgb(0xC4, 0x51, 0x1F),
                             kPrimaryHoverFill = ui::Color32::from_rgb(0xA9, 0x45, 0x19);
inline constexpr ui::Color32 kCancelFill{10, 10, 10, 30}, kCancelHoverFill{20, 20, 20, 60};

struct FooterButtonLook {
    ui::Color32 fill, hovered_fill, text;
    bool enabled = true;
};

struct FooterClick {
    bool clicked = false;
    bool keyboard = false;  // holds the keyboard focus (only with Sense::click_and_focus)
};

// A footer button of the friend and group dialogs between `min` and `max`: rounded
// fill, faint stroke, medium 16-point label; disabled, the fill at half strength and
// the label grey, taking no clicks.
FooterClick footer_button(ImVec2 min, ImVec2 max, std::string_view label, ImGuiID id, const FooterButtonLook& look,
                          ui::Sense sense);

// The dialogs' close button, 40 × 40, 8 in from the top-right corner of a block `width` wide at `origin`;
// true when clicked.
bool dialog_close_button(const style::Theme& theme, ImVec2 origin, float width);

struct DialogReport {
    bool close = false;    // the close button or Cancel
    bool confirm = false;  // the confirming button, or Enter while it holds the keyboard
    // Where the room between the text and the footer starts (screen points).
    float extra_x = 0, extra_y = 0;
};

// Danger buttons differ only in their hovered shade.
enum class ConfirmStyle : unsigned char { primary, danger, leave };

struct DialogText {
    std::string title;
    std::string text;          // wrapped at the width less 48, `bold` and `after` follow it
    std::string bold = {};
    std::string after = {};
    std::string_view confirm;  // an English key
    ConfirmStyle style = ConfirmStyle::primary;
    bool confirm_enabled = true;  // disabled: half-strength fill, grey text, no clicks
    std::string_view title_family = "bold";
    float text_size = 14;
    // Longer titles are cut with "…"; emoji in them are drawn as images.
    float title_width = std::numeric_limits<float>::infinity();
    float extra_height = 0;  // room below the text for the caller's own row
};

// One block `width` wide and 144 + the text's height + `extra_height` high at the layout cursor.
DialogReport dialog_anatomy(const style::Theme& theme, float width, const DialogText& text);

// "Accept friend request?".
DialogReport accept_request_dialog(const style::Theme& theme, float width);
// "Remove '{name}'" with the friend's username.
DialogReport remove_dialog(const style::Theme& theme, float width, std::string_view username);

// "Leave '{name}'" with its check box: `silent` is toggled by a click on the row.
DialogReport leave_dialog(const style::Theme& theme, float width, std::string_view name, bool& silent);

// The friend button's pop-up body: one "Remove Friend" row, 128 wide; true when chosen.
bool remove_friend_menu(const ui::Palette& palette);

// The label of the menu row that opens the nickname dialog (an English key):
// none unless the user is a friend; "Add Friend Nickname" without a nickname.
std::optional<std::string_view> nickname_menu_label(const Store& store, discord::model::Id user);

}  // namespace kestrava::friends
