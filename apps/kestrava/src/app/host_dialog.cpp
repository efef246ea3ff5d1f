#include "app/host_dialog.hpp"

#include "login/theme_palette.hpp"

namespace kestrava::app {

ui::ModalColours shell_modal_colours() {
    const auto& palette = login::current_login_palette();
    return {.fill = palette.bg_modal, .border = palette.border};
}

ui::ModalColours modal_window_colours(bool light_theme) {
    return {.fill = shell_modal_colours().fill, .border = ui::modal_stroke(light_theme)};
}

}  // namespace kestrava::app
