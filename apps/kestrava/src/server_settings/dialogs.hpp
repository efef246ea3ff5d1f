#pragma once
// The window's modal cards: a page's confirmation that answers each frame, the
// modal layer of the Community pages, and the card's body and footer frames.
// Page dialogs mark themselves as the open pop-up while drawn, so that Escape
// reaches them before the window; every close clears the mark.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "style/theme.hpp"
#include "ui/buttons.hpp"
#include "ui/response.hpp"

namespace kestrava::server_settings {

// The pop-up mark every page confirmation sets while it is drawn.
ui::Id dialog_layer();
// The mark of a modal dialog `name` ("ss_dialog", name).
ui::Id modal_dialog_id(std::string_view name);

// Clears the page confirmations' mark; a dialog still open sets it again when
// drawn later in the frame. Run at the start of the window's frame and while
// the window is closed, so a dialog no longer drawn leaves no mark behind.
void release_dialog_mark();

// The inside of a card `width` wide: the body frame (16 left and right, 20 top
// and bottom) and under it the footer frame (16, 14) filled bg_secondary to the
// card's rounded bottom.
void dialog_content(const style::Theme& theme, float width, const std::function<void(float inner)>& body,
                    const std::function<void(float inner)>& footer);
// The card's title: bold 20 in header_primary, then 14 points.
void dialog_title(const style::Theme& theme, std::string_view text);

struct ConfirmCard {
    std::string_view title;          // English
    std::string_view confirm_label;  // English
    ui::ButtonKind kind = ui::ButtonKind::primary;
    bool enabled = true;
};
// A page's confirmation, drawn while the page keeps it open: none while
// undecided, true for the confirm button, false for Cancel, the backdrop or
// Escape (Escape wins over a click in the same frame).
std::optional<bool> confirm_dialog(const style::Theme& theme, const ConfirmCard& card,
                                   const std::function<void(float inner)>& body);

// A centred card over the dim, `width` wide, closed by Escape while it holds
// the pop-up mark (the oldest open one holds it), by a click on the backdrop
// or by `content` setting its flag. True when closing was asked this frame;
// the mark is cleared then.
bool modal_dialog(const style::Theme& theme, std::string_view name, float width,
                  const std::function<void(float inner, bool& close)>& content);

}  // namespace kestrava::server_settings
