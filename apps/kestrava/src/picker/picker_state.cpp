/*
 * Opens, closes and switches the picker, and works out where its popup sits and when it should go
 * away. The optional PickerState is the whole open or closed state, and side effects such as loads
 * and image clean-up go through PickerHost. toggle_picker is the entry that chooses between
 * opening, closing and switching. Pass numbers recorded in the state later decide focus and which
 * presses are ignored.
 */
#include "picker/picker_state.hpp"

#include <algorithm>

namespace kestrava::ui::expression {
namespace {

void start_tab(PickerHost& host, std::uint64_t target, PickerTab tab) {
    switch (tab) {
        case PickerTab::Gifs:
            host.load_trending_gifs(target);
            host.refresh_frecency();
            break;
        case PickerTab::Stickers:
            host.load_recent_stickers_once();
            host.refresh_frecency();
            break;
        case PickerTab::Emoji: break;
    }
}

void open(std::optional<PickerState>& picker, PickerHost& host, std::uint64_t target, PickerTab tab, float x,
          float y) {
    if (host.reaction_picker_open()) host.close_reaction_picker();
    const std::uint64_t pass = host.pass();
    picker.emplace();
    picker->target = target;
    picker->anchor_x = x;
    picker->anchor_y = y;
    picker->opened_pass = picker->focus_pass = pass;
    picker->tab = tab;
    start_tab(host, target, tab);
}

}  // namespace

void close_picker(std::optional<PickerState>& picker, PickerHost& host) {
    picker.reset();
    host.forget_images();
    host.clear_animated_image();
    // The section memory is kept while the reaction picker is open, and cleared otherwise.
    if (!host.reaction_picker_open()) host.clear_section_memory();
}

void switch_tab(std::optional<PickerState>& picker, PickerHost& host, PickerTab tab) {
    if (!picker || picker->tab == tab) return;
    const PickerTab left = picker->tab;
    picker->tab = tab;
    // Renewing the focus pass lets the new tab claim focus, while opened_pass stays, since the
    // popup itself did not reopen.
    picker->focus_pass = host.pass();
    if (left == PickerTab::Gifs) host.forget_images();
    host.clear_animated_image();
    start_tab(host, picker->target, tab);
}

void toggle_picker(std::optional<PickerState>& picker, PickerHost& host, std::uint64_t target, PickerTab tab,
                   float anchor_x, float anchor_y) {
    host.install_poster_loader();
    if (!picker) return open(picker, host, target, tab, anchor_x, anchor_y);
    // For the same target, the current tab's button closes the picker and another tab's moves the
    // anchor and switches. A different target gets a full close first, so images of the old one
    // are forgotten before the new state is made.
    if (picker->target == target) {
        if (picker->tab == tab) return close_picker(picker, host);
        picker->anchor_x = anchor_x;
        picker->anchor_y = anchor_y;
        return switch_tab(picker, host, tab);
    }
    close_picker(picker, host);
    open(picker, host, target, tab, anchor_x, anchor_y);
}

// True for the recorded pass and the one after it, then false until a tab switch or reopening
// renews it.
bool wants_focus(const PickerState& picker, std::uint64_t pass) { return pass <= picker.focus_pass + 1; }

Rect popup_rect(Rect screen, Point anchor) {
    // The anchor marks the right edge, and the popup ends 8 points above it. On a 1000 x 800
    // screen at the origin, an anchor at (900, 700) gives 498 x 486, spanning 402 to 900 across
    // and 206 to 692 down.
    const float width = std::min(screen.right - screen.left - 16.0f, 498.0f);
    const float height = std::max(std::min(anchor.y - screen.top - 16.0f, 486.0f), 280.0f);
    const float left = anchor.x - width;
    const float top = anchor.y - height - 8.0f;
    return {left, top, left + width, top + height};
}

bool closes_automatically(const PickerState& picker, Rect popup, const CloseInput& input) {
    if (input.escape) return true;
    // Presses in the opening pass and the next one are ignored, so the click that opened the popup
    // cannot close it. Escape is tested earlier and has no such wait.
    if (input.pass <= picker.opened_pass + 1 || !input.pressed_at) return false;
    const Point at = *input.pressed_at;
    if (popup.contains(at)) return false;
    // A press on the expression buttons does not close the popup here, which leaves toggle_picker
    // a picker to close or switch.
    return !input.expression_buttons || !input.expression_buttons->contains(at);
}

}  // namespace kestrava::ui::expression
