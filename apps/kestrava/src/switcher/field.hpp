#pragma once
// What the quick switcher and the forward dialog draw alike: the search
// field in its box and the clickable rows of their lists.

#include <cstddef>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "ui/colors.hpp"
#include "ui/response.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::switcher {

struct FieldBox {
    float width = 0.0f;        // of the whole box
    ImVec2 margin{8.0f, 7.0f};  // between the box and the text, each side
    ui::Color32 fill;
    float rounding = 6.0f;
};

// A one-line text edit inside a filled, rounded box with inner margins.
ui::TextEditOutput boxed_text_edit(std::string_view id, std::string& text, ui::TextEditOptions options,
                                   const FieldBox& box);

// The `index`th row of a list: as wide as the list, clickable, with the
// pointing hand while hovered.
ui::Response list_row(std::size_t index, float height);

}  // namespace kestrava::switcher
