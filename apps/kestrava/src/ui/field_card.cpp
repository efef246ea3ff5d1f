#include "ui/field_card.hpp"

#include <imgui/imgui.h>

#include <algorithm>

#include "ui/colors.hpp"
#include "ui/text.hpp"
#include "ui/translate.hpp"

namespace kestrava::ui {

TextEditOutput labelled_field_card(const style::Theme& theme, std::string_view id, std::string_view label_key,
                                   std::string& text, bool multiline, TextEditOptions options) {
    constexpr float kMargin = 10;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const GalleyPtr caption = layout(tr(label_key), default_font(12), theme.header_secondary);
    paint_galley(list, top, caption);
    const float frame_top = top.y + galley_size(*caption).y + 4;
    options.multiline = multiline;
    options.min_rows = multiline ? 4 : 1;
    options.width = width - 2 * kMargin;
    // The frame goes under the field and wraps it: at least its rows, taller
    // when the text wraps onto more lines than they hold.
    const float rows_height = measure("Ag", options.font).y * static_cast<float>(options.min_rows);
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({top.x + kMargin, frame_top + kMargin});
    TextEditOutput out = text_edit(id, text, options);
    const float bottom = std::max(frame_top + rows_height + 2 * kMargin, ImGui::GetItemRectMax().y + kMargin);
    list.ChannelsSetCurrent(0);
    const ImVec2 frame_min{top.x, frame_top}, frame_max{top.x + width, bottom};
    list.AddRectFilled(frame_min, frame_max, imgui(Color32{0, 0, 0, 31}), 8);
    list.AddRect({frame_min.x + 0.5f, frame_min.y + 0.5f}, {frame_max.x - 0.5f, frame_max.y - 0.5f},
                 imgui(Color32{32, 30, 29, 51}), 8, 0, 1);
    list.ChannelsMerge();
    ImGui::SetCursorScreenPos({top.x, bottom + 14});
    ImGui::Dummy({width, 0});
    return out;
}

TextEditOptions card_text_field_options(std::size_t rows, std::string_view hint, std::size_t limit, float card_width,
                                        const style::Theme& theme) {
    TextEditOptions options;
    options.multiline = rows >= 2;
    options.min_rows = rows >= 2 ? rows : 1;
    options.hint = hint.empty() ? std::string() : tr(hint);
    options.char_limit = limit;
    options.width = std::max(card_width - 22, 40.0f);
    options.font = default_font(15);
    options.colors.text = theme.text_normal;
    return options;
}

TextEditOutput card_text_field(std::string_view id, std::size_t rows, std::string& text, std::string_view hint,
                               std::size_t limit, float card_width, const style::Theme& theme) {
    TextEditOptions options = card_text_field_options(rows, hint, limit, card_width, theme);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({at.x + 4, at.y + 4});
    options.width -= 8;
    TextEditOutput out = text_edit(id, text, options);
    ImGui::SetCursorScreenPos({at.x, ImGui::GetItemRectMax().y + 4});
    ImGui::Dummy({options.width + 8, 0});
    return out;
}

}  // namespace kestrava::ui
