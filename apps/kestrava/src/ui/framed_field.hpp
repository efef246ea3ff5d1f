#pragma once
// The text field in a frame of its own: the frame's fill and outline, the
// text's inset, the outline that shows the keyboard is there, and the one
// target the whole frame is: a press anywhere in it puts the caret in the
// field (at the nearest place in its text), not only a press on the text's
// own line. Every field drawn in a frame goes through here. A button inside
// the frame is laid out before the field through `buttons` (the first widget
// under the pointer takes it) and drawn over the frame; the room kept for
// buttons at the frame's ends (`lead_buttons`, `trail`) keeps the text clear
// of them. Every press in the frame that no button takes is the field's, so
// none falls between a button and the text.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "ui/palette.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::ui {

// An outline on the frame, `inset` inside its edges, rounded as the frame
// unless told. A colour of 0 draws nothing. Colours are ImGui's straight
// ones, as the draw list takes them.
struct FrameStroke {
    ImU32 colour = 0;
    float width = 1;
    float inset = 0;
    std::optional<float> rounding{};
    bool over = true;  // drawn over the border; false: drawn in its place
};

struct FieldFrame {
    float width = 0;          // 0: the available width
    float height = 0;         // 0: as tall as the text with `padding` above and below it
    ImVec2 padding{10, 8};    // the text's inset from the left and right, and from the top and bottom
    std::optional<float> padding_right{};   // right of the text when not `padding.x`
    std::optional<float> padding_bottom{};  // below the text when not `padding.y`
    bool centre_line = false; // with a height: the text's row centred in it, `padding.y` unused
    float lead = 0;           // room left of the text for the caller's icon; the field's, as the rest
    // Room at the frame's left and right ends where no text runs, for the
    // caller's buttons (given as `buttons`).
    float lead_buttons = 0;
    float trail = 0;
    float rounding = 8;
    ImU32 fill = 0;
    FrameStroke border{};
    FrameStroke focus{};      // while the field holds the keyboard
    FrameStroke hover{};      // while the pointer is on the frame; a focus in the border's place comes first
    float fill_inset = 0;     // the fill on the frame shrunk by this much
    ImDrawList* painter = nullptr;  // the current window's draw list unless told
};

struct FramedFieldOutput {
    TextEditOutput edit;
    ImVec2 min{0, 0}, max{0, 0};  // the frame as drawn
    bool hovered = false;
};

// Lays out the frame at the cursor with the edit under `id` inside it (its
// width is the frame's less padding, lead and trail) and leaves the cursor
// below the frame. `options.width` is set here.
FramedFieldOutput framed_field(std::string_view id, std::string& text, TextEditOptions options, const FieldFrame& frame,
                               const std::function<void()>& buttons = {});

// The hover card's look (ui/chips.hpp) for a field: margins of 10 and 8, a
// faint fill and outline, and the link colour's outline while pointed at.
FieldFrame hover_card_frame(const Palette& palette, float width = 0);

// The frames the framed fields of this pass were drawn in, with their edits'
// ids: where a person would aim at them.
struct DrawnFieldFrame {
    Id id = 0;
    ImVec2 min{0, 0}, max{0, 0};
};
const std::vector<DrawnFieldFrame>& drawn_field_frames();

}  // namespace kestrava::ui
