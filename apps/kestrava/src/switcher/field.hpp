#pragma once
// A one-line text edit inside a filled, rounded box with inner margins, as
// the switcher's and the forward dialog's search fields draw it.

#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "ui/colors.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::switcher {

struct FieldBox {
    float width = 0.0f;        // of the whole box
    ImVec2 margin{8.0f, 7.0f};  // between the box and the text, each side
    ui::Color32 fill;
    float rounding = 6.0f;
};

ui::TextEditOutput boxed_text_edit(std::string_view id, std::string& text, ui::TextEditOptions options,
                                   const FieldBox& box);

}  // namespace kestrava::switcher
