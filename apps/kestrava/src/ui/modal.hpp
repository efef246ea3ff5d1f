#pragma once
// The shell's one modal dialog frame: a dimmed backdrop over the whole window
// that catches clicks, and the dialog centred above it in a rounded, shadowed
// panel whose layer is a sub-layer of its backdrop's.

#include <functional>
#include <optional>
#include <string_view>

#include <imgui/imgui.h>

#include "ui/colors.hpp"
#include "ui/response.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::ui {

// A floating panel's frame: a soft shadow below, the fill and a 1-point border.
struct PanelLook {
    ImU32 fill = 0;
    ImU32 border = 0;
    float rounding = 12.0f;
    float shadow_offset = 8.0f;  // points down
    float shadow_blur = 24.0f;
    unsigned char shadow_alpha = 140;
};
void paint_panel(ImDrawList& list, ImVec2 min, ImVec2 max, const PanelLook& look);
// Only the panel's shadow, unclipped.
void paint_panel_shadow(ImDrawList& list, ImVec2 min, ImVec2 max, const PanelLook& look);

struct ModalColours {
    ImU32 fill = 0;    // bg_modal
    ImU32 border = 0;  // border_subtle
};
ModalColours modal_colours(const style::Theme& theme);
// The 1-point outline of the link warning and of the poll and schedule
// dialogs: black at alpha 30 on a light theme, else (29, 29, 30) at alpha 51.
ImU32 modal_stroke(bool light_theme);

struct BackdropResult {
    Response response;
    bool clicked = false;  // a primary click on the backdrop, in this frame only
};
// A rectangle with rounded corners that is painted opaque above the dim.
struct DimCover {
    ImVec2 min, max;
    float rounding = 0;
};
// A screen-sized foreground area `id` painted black at `alpha` (premultiplied)
// that senses clicks. The dim leaves out the inside of `cover`, which is
// painted over anyway: with a software renderer, filling the whole screen
// twice is most of a settings window's frame.
BackdropResult modal_backdrop(std::string_view id, unsigned char alpha = 170,
                              const std::optional<DimCover>& cover = std::nullopt);

// What a dialog sets inside the frame: its size when it is not as tall as its
// content, and the padding around the content (none by default: contents
// place their parts from the panel's edges).
struct ModalLayout {
    std::optional<float> height;
    ImVec2 padding{0, 0};
    unsigned char backdrop_alpha = 170;  // the quest video's is darker
    bool shadow = true;                   // the link warning's panel has none
    float shadow_offset = 8.0f;           // the shortcuts sheet's is smaller and fainter
    float shadow_blur = 24.0f;
    unsigned char shadow_alpha = 140;
};

// Backdrop ("id", "dim") and the dialog "id" of `width`; `content` draws the
// inside and gets the width inside the padding. True when the backdrop was clicked.
bool modal_dialog_frame(std::string_view id, const ModalColours& colours, float width,
                        const std::function<void(float inner_width)>& content, const ModalLayout& layout = {});

// The frame holds the keyboard for its dialog from the end of the pass that
// drew it: text edits below it neither take keys nor typing, and the focus
// goes back when the dialog is no longer drawn. A text edit drawn inside the
// dialog may hold the keyboard instead.
// Whether the dialog `id` holds the keyboard itself (not a field of its own).
bool modal_has_keyboard(std::string_view id);
// Enter or keypad Enter in this pass while `modal_has_keyboard(id)`: not yet
// in the pass the dialog opens.
bool modal_enter_pressed(std::string_view id);
// A dialog closing in this pass lets go of the keyboard at once, so that
// typing in the next pass reaches the window again.
void release_modal_keyboard(std::string_view id);

// The hovered shade of a confirmation's coloured button: red, green and blue
// × 0.88, alpha × 0.88 + 30.6 (a translucent colour grows more opaque).
Color32 hovered_confirm_colour(Color32 colour);

// The frame as a dialog that is still open after this frame: false when
// Escape was pressed, or the backdrop was clicked and `backdrop_closes` while
// no pop-up (a drop-down's list) was open.
bool modal(std::string_view id, const ModalColours& colours, float width, bool backdrop_closes,
           const std::function<void(float inner_width)>& content, const ModalLayout& layout = {});

}  // namespace kestrava::ui
