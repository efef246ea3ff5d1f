#pragma once
// The moderation dialogs drawn over a dimmed backdrop: Change Nickname,
// Timeout, Kick, Ban and Prune Members, each editing its record in place.

#include <cstdint>
#include <optional>

#include "member_menu/moderation.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::member_menu {

struct DialogOutcome {
    bool confirmed = false;  // the confirm button (or Enter in the nickname field)
    bool closed = false;     // Cancel or a click on the backdrop
    // The prune dialog's days changed: its estimate is counting again.
    std::optional<std::uint32_t> recount_days;
};

DialogOutcome draw_dialog(Dialog& dialog, const style::Theme& theme);

// A dialog's title, translated with the member's display name.
std::string dialog_title(const Dialog& dialog);

// The prune dialog's estimate line.
std::string prune_estimate_text(const dialog::Prune& dialog);

}  // namespace kestrava::member_menu
