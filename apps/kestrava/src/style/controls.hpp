#pragma once
// The colours of the controls (switches, check boxes, radio buttons, sliders,
// swatches, field frames), derived from a theme's tokens so that each stands
// out from the backgrounds it is drawn on, in every theme and colour theme.

#include "style/theme.hpp"

namespace kestrava::style {

// WCAG's least contrast ratio for the parts of a control, and for text.
inline constexpr double kControlContrast = 3.0;
inline constexpr double kTextContrast = 4.5;

struct ControlColours {
    // An unchecked box's and an unselected swatch's outline, a field's frame,
    // an off switch's track and a slider's empty track: the least step from
    // the page towards the muted text that stands out from every background.
    Colour outline;
    // An on switch's track, a checked box, a slider's filled part, a chosen
    // swatch's ring: the accent, lightened or darkened where it would not stand out.
    Colour on;
    // A switch's knob, a slider's grab and the check on `on`: white unless
    // white does not stand out from `on` and `outline`, then black.
    Colour knob;
    // Round a knob that does not stand out from the page beside it (a light
    // theme's white page): the outline's colour; transparent where it does.
    Colour knob_edge;
    bool operator==(const ControlColours&) const = default;
};

ControlColours control_colours(const Theme& theme);

}  // namespace kestrava::style
