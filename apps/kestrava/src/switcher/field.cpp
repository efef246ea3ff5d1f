#include "switcher/field.hpp"

#include <algorithm>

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

}  // namespace kestrava::switcher
