#pragma once
// A bot's form drawn in its window: header, fields, error line and the
// Cancel and Submit buttons. Editing changes the form in place; what the
// buttons ask is returned for the frame to carry out.

#include <optional>

#include "content/modal.hpp"
#include "ui/palette.hpp"
#include "ui/response.hpp"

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
// The whole window's content at the layout cursor, `width` wide.
ModalChoice modal_window(const ui::Palette& palette, ApplicationModal& modal, float width);

}  // namespace kestrava::content
