#pragma once
// A bot's form drawn in its window: header, fields, error line and the
// Cancel and Submit buttons. Editing changes the form in place; what the
// buttons ask is returned for the frame to carry out.

#include <optional>

#include "content/modal.hpp"
#include "ui/palette.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::content {

struct ModalChoice {
    bool submit = false;
    bool cancel = false;
    std::optional<std::size_t> browse;  // the file field whose drop area was clicked
};

struct FieldOutcome {
    bool submit = false;  // Enter in a one-line input
    bool browse = false;  // a click on a file field's drop area
};

// One field and what it asks for.
FieldOutcome modal_field(const ui::Palette& palette, std::size_t index, ModalField& field, bool& focus_request,
                         bool disabled, bool highlighted);
// The warning above a form's buttons as one wrapped sentence: "This form will
// be submitted to ", the application's name in bold, ". Do not share
// passwords or other sensitive information." (14 points, line height 18).
ui::LayoutJob form_warning_job(std::string_view application_name, ui::Color32 colour, float width);
void form_warning_text(const ui::Palette& palette, std::string_view application_name, float width);
// The whole window's content at the layout cursor, `width` wide.
ModalChoice modal_window(const ui::Palette& palette, ApplicationModal& modal, float width);

}  // namespace kestrava::content
