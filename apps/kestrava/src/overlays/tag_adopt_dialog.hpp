#pragma once
// The dialog that invites a member to wear a server's tag: the invitation,
// the server's card and two buttons on the left, the sample conversation with
// the server's own badge on the right. It sends nothing: the host reads the
// pressed flags after the frame.

#include <optional>
#include <string>

#include <imgui/imgui.h>

#include "overlays/server_popups.hpp"
#include "style/theme.hpp"

namespace kestrava::overlays {

struct AdoptTagView {
    float width = 712;
    const style::Theme& theme;
    std::string tag;
    std::optional<std::string> badge_url;
    std::optional<std::string> icon_url;
    std::string server_name;
    bool adopted = false;  // the user shows this server's tag already
    bool busy = false;     // the adoption request is under way
    bool adopt_pressed = false;         // only ever set to true
    bool edit_profile_pressed = false;  // this frame's click
    bool close_pressed = false;         // this frame's click
};

// Where the dialog's parts lie in its 712 × 320 area, the left column
// centred vertically for a description of `description_rows` lines.
struct AdoptDialogLayout {
    ImVec2 area_min, area_max;
    float column_x = 0, column_top = 0;
    ImVec2 card_min, card_max;
    ImVec2 adopt_min, adopt_max;
    ImVec2 edit_min, edit_max;
    ImVec2 panel_min, panel_max;  // the sample conversation
    ImVec2 close_centre;
};
AdoptDialogLayout adopt_dialog_layout(ImVec2 area_min, int description_rows);

// How "Adopt Tag" looks and acts: adopted dims it and gives it a tooltip,
// busy swaps its label for a spinner; either keeps it from reacting.
struct AdoptButtonLook {
    bool reacts = true;
    float opacity = 1;
    bool spinner = false;
    bool tooltip = false;
};
AdoptButtonLook adopt_button_look(bool adopted, bool busy);

// The chip on the server card: the tag at "bold" 14 plus 26 with a badge
// (8 without), 8 and 2.
float card_chip_width(float tag_text_width, bool badge);

void adopt_tag_dialog(AdoptTagView& view);

// The dialog for the landed prompt's view: its presses as the prompt's choices.
TagPromptChoice adopt_tag_prompt(const TagPromptView& prompt, bool busy, const style::Theme& theme);

}  // namespace kestrava::overlays
