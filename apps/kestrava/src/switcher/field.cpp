#include "switcher/field.hpp"

#include <algorithm>

#include "ui/cursor.hpp"

namespace kestrava::switcher {

ui::TextEditOutput boxed_text_edit(std::string_view id, std::string& text, ui::TextEditOptions options,
                                   const FieldBox& box) {
    const float row_height = ui::layout(" ", options.font, options.colors.text)->rect.height();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max{min.x + box.width, min.y + row_height + 2.0f * box.margin.y};
    ImGui::GetWindowDrawList()->AddRectFilled(min, max, ui::imgui(box.fill), box.rounding);
    ImGui::SetCursorScreenPos({min.x + box.margin.x, min.y + box.margin.y});
    options.width = std::max(box.width - 2.0f * box.margin.x, 1.0f);
    auto out = ui::text_edit(id, text, options);
    ImGui::SetCursorScreenPos({min.x, min.y + box.margin.y + row_height});
    ImGui::Dummy({box.width, box.margin.y});
    return out;
}

ui::Response list_row(std::size_t index, float height) {
    ImGui::PushID(static_cast<int>(index));
    const ui::Response row = ui::allocate({ui::available_width(), height}, ui::Sense::click);
    ImGui::PopID();
    ui::pointing_hand_on_hover(row);
    return row;
}

}  // namespace kestrava::switcher
