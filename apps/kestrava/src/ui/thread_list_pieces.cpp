/*
 * Lays out a button and a two-line notice at the current ImGui cursor. empty_state paints its text
 * straight into the window's draw list, which takes no room in ImGui's layout, so a Dummy of the
 * same height follows each text to move the cursor on.
 */
#include "ui/thread_list_pieces.hpp"

#include <imgui/imgui.h>

#include <optional>
#include <string>

#include "i18n/i18n.hpp"
#include "ui/dialog_footer.hpp"
#include "ui/text.hpp"

namespace kestrava::ui::threads {

void create_button(Color32 fill, bool& clicked) {
    FooterButton button;
    button.label = i18n::marked("Create");
    button.fill = fill;
    button.min_size = {64, 28};
    clicked = footer_button_here(button);
}

void empty_state(Color32 text_colour, Color32 heading_colour, std::optional<float> wrap_width) {
    const float width = wrap_width.value_or(ImGui::GetContentRegionAvail().x);
    ImGui::BeginGroup();  // the lines start where the cursor stands
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const auto block = [&](std::string_view text, float size, Color32 colour) {
        const GalleyPtr galley = layout(std::string(text), default_font(size), colour, width);
        paint_galley(list, ImGui::GetCursorScreenPos(), galley);
        ImGui::Dummy({width, galley_size(*galley).y});
    };
    block(i18n::tr("There are no active threads."), 16, heading_colour);
    // These 4 pixels come on top of the item spacing ImGui already puts between items.
    ImGui::Dummy({width, 4});
    block(i18n::tr("Stay focused on a conversation with a thread: a temporary text channel."), 14, text_colour);
    ImGui::EndGroup();
}

}  // namespace kestrava::ui::threads
