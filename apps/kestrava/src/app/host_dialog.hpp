#pragma once
// What the shell's dialogs pass to the one modal frame: the colours of the
// theme applied last, and the margin the hosts' dialogs keep inside it.

#include "ui/modal.hpp"

namespace kestrava::app {

inline constexpr float kHostDialogMargin = 20.0f;
inline const ui::ModalLayout kHostDialogLayout{.height = std::nullopt,
                                              .padding = {kHostDialogMargin, kHostDialogMargin},
                                              .backdrop_alpha = 170};

ui::ModalColours shell_modal_colours();

// The poll and "Schedule Message" dialogs: 16 inside, and the outline of the
// theme's lightness (ui::modal_stroke).
inline const ui::ModalLayout kModalWindowLayout{.height = std::nullopt, .padding = {16, 16}, .backdrop_alpha = 170};
ui::ModalColours modal_window_colours(bool light_theme);

}  // namespace kestrava::app
