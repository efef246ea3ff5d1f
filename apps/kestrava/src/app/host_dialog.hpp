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

}  // namespace kestrava::app
