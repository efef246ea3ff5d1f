#pragma once
// A bot's form drawn in its window: header, fields, error line and the
// Cancel and Submit buttons. Editing changes the form in place; what the
// buttons ask is returned for the frame to carry out.

#include <limits>
#include <optional>

#include "content/modal.hpp"
#include "ui/palette.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::content {

struct ModalChoice {
    bool submit = false;
    bool cancel = false;
    std::optional<std::size_t> browse;  // the file field whose "browse" link was clicked
};

struct FieldOutcome {
    bool submit = false;  // Enter in a one-line input
    bool browse = false;  // a click on a file field's "browse" link
};

// One field and what it asks for.
FieldOutcome modal_field(const ui::Palette& palette, std::size_t index, ModalField& field, bool& focus_request,
                         bool disabled, bool highlighted);
// The warning above a form's buttons as one wrapped sentence, "This form will
// be submitted to {name}. Do not share passwords or other sensitive
// information.", the application's name in bold wherever the language puts
// it (14 points, line height 18).
ui::LayoutJob form_warning_job(std::string_view application_name, ui::Color32 colour, float width);
void form_warning_text(const ui::Palette& palette, std::string_view application_name, float width);
// The amber warning sign (a 24 × 18 cell), then the warning, in a row `width` wide.
void form_warning_icon();
void form_warning_row(const ui::Palette& palette, std::string_view application_name, float width);
struct ModalButtons {
    bool cancel = false;
    bool submit = false;
};
// Cancel and Submit side by side, 40 high: Submit takes clicks only when the
// form is valid and not on its way; a spinner replaces its label meanwhile.
ModalButtons app_modal_buttons(bool valid, bool busy, float width);
// The field list's greatest height on a window `screen_height` high: all but 280, at least 160.
float modal_fields_height(float screen_height);
// The whole window's content at the layout cursor, `width` wide: the title
// bar with the icon and the close button, the fields scrolled within
// `fields_height` (unbounded: not scrolled), then the buttons. The close
// button asks to cancel.
ModalChoice app_modal(const ui::Palette& palette, ApplicationModal& modal, float width,
                      float fields_height = std::numeric_limits<float>::infinity());

}  // namespace kestrava::content
