#include "switcher/field.hpp"

#include <algorithm>

#include "ui/framed_field.hpp"
#include "ui/cursor.hpp"

namespace kestrava::switcher {

ui::TextEditOutput boxed_text_edit(std::string_view id, std::string& text, ui::TextEditOptions options,
                                   const FieldBox& box) {
    const auto framed = ui::framed_field(
        id, text, options,
        {.width = box.width, .padding = box.margin, .rounding = box.rounding, .fill = ui::imgui(box.fill)});
    ImGui::SetCursorScreenPos({framed.min.x, framed.max.y - box.margin.y});
    ImGui::Dummy({box.width, box.margin.y});
    return framed.edit;
}

ui::Response list_row(std::size_t index, float height) {
    ImGui::PushID(static_cast<int>(index));
    const ui::Response row = ui::allocate({ui::available_width(), height}, ui::Sense::click);
    ImGui::PopID();
    ui::pointing_hand_on_hover(row);
    return row;
}

}  // namespace kestrava::switcher
