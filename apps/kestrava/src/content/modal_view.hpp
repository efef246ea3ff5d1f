#pragma once
// A bot's form drawn in its window: header, fields, error line and the
// Cancel and Submit buttons. Editing changes the form in place; what the
// buttons ask is returned for the frame to carry out.

#include "content/modal.hpp"
#include "ui/palette.hpp"
#include "ui/response.hpp"

namespace kestrava::content {

struct ModalChoice {
    bool submit = false;
    bool cancel = false;
};

// One field; true when it asks for the form to be sent (Enter in a one-line input).
bool modal_field(const ui::Palette& palette, std::size_t index, ModalField& field, bool& focus_request, bool disabled,
                 bool highlighted);
// The whole window's content at the layout cursor, `width` wide.
ModalChoice modal_window(const ui::Palette& palette, ApplicationModal& modal, float width);

}  // namespace kestrava::content
