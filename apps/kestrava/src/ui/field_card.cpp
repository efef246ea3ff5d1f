/*
 * Lays out text fields for cards at the ImGui cursor and leaves the cursor below them, ready for
 * the next item. `labelled_field_card` puts a translated caption over a framed field;
 * `card_text_field` insets a plain edit, with options from `card_text_field_options`.
 */
#include "ui/field_card.hpp"

#include <imgui/imgui.h>

#include <algorithm>

#include "style/controls.hpp"
#include "ui/colors.hpp"
#include "ui/framed_field.hpp"
#include "ui/text.hpp"
#include "ui/translate.hpp"

namespace kestrava::ui {

TextEditOutput labelled_field_card(const style::Theme& theme, std::string_view id, std::string_view label_key,
                                   std::string& text, bool multiline, TextEditOptions options) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const GalleyPtr caption = layout(tr(label_key), default_font(12), theme.header_secondary);
    paint_galley(*ImGui::GetWindowDrawList(), top, caption);
    // Replaces whatever the caller set for these two options.
    options.multiline = multiline;
    options.min_rows = multiline ? 4 : 1;
    // At least its rows high, taller when the text wraps onto more lines than they hold.
    ImGui::SetCursorScreenPos({top.x, top.y + galley_size(*caption).y + 4});
    const FramedFieldOutput out = framed_field(id, text, options,
                                               {.width = width,
                                                .padding = {10, 10},
                                                .fill = imgui(Color32{0, 0, 0, 31}),
                                                .border = {.colour = imgui(style::control_colours(theme).outline), .inset = 0.5f}});
    ImGui::SetCursorScreenPos({top.x, out.max.y + 14});
    // An empty item after moving the cursor makes ImGui count the 14 points of space in the
    // content's size.
    ImGui::Dummy({width, 0});
    return out.edit;
}

TextEditOptions card_text_field_options(std::size_t rows, std::string_view hint, std::size_t limit, float card_width,
                                        const style::Theme& theme) {
    TextEditOptions options;
    // Zero rows and one row both give a single-line field.
    options.multiline = rows >= 2;
    options.min_rows = rows >= 2 ? rows : 1;
    options.hint = hint.empty() ? std::string() : tr(hint);
    options.char_limit = limit;
    // A card 300 wide gives 278; narrow cards stop at 40.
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
    // Makes room for the 4 point inset on both sides: 278 becomes 270, and the closing Dummy spans
    // the full 278 again.
    options.width -= 8;
    TextEditOutput out = text_edit(id, text, options);
    // Relies on the edit being the last item submitted, so nothing may be drawn as an item between
    // the two.
    ImGui::SetCursorScreenPos({at.x, ImGui::GetItemRectMax().y + 4});
    ImGui::Dummy({options.width + 8, 0});
    return out;
}

}  // namespace kestrava::ui
