/*
 * Draws a text edit inside a frame whose height may only be known once the edit is laid out, so
 * draw list channels let the fill be painted later yet lie underneath. The caller's buttons run
 * first, then the edit, then the fill and the outlines, and the buttons' drawing is merged on top
 * at the end. Each frame is also recorded in a list in the pass's temporary memory, which is what
 * drawn_field_frames hands out.
 */
#include "ui/framed_field.hpp"

#include <algorithm>
#include <vector>

#include <imgui/imgui_internal.h>

#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

namespace {

// Where this pass's frames are kept (dropped with the pass's other temporary memory).
std::vector<DrawnFieldFrame>& pass_frames() {
    static const Id key = ImHashStr("kestrava_drawn_field_frames");
    return context().memory().get_or_insert_with<std::vector<DrawnFieldFrame>>(key, Memory::Lifetime::temporary,
                                                                              [] { return std::vector<DrawnFieldFrame>{}; });
}

void stroke(ImDrawList& list, ImVec2 min, ImVec2 max, float rounding, const FrameStroke& s) {
    if (s.colour == 0) return;
    list.AddRect({min.x + s.inset, min.y + s.inset}, {max.x - s.inset, max.y - s.inset}, s.colour,
                 s.rounding.value_or(rounding), 0, s.width);
}

}  // namespace

FramedFieldOutput framed_field(std::string_view id, std::string& text, TextEditOptions options, const FieldFrame& frame,
                               const std::function<void()>& buttons) {
    ImDrawList& list = frame.painter ? *frame.painter : *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // The buttons in the frame come first, so that they take the pointer over
    // themselves, and are drawn over it.
    ImDrawListSplitter over;
    if (buttons) {
        over.Split(&list, 2);
        over.SetCurrentChannel(&list, 1);
        buttons();
        over.SetCurrentChannel(&list, 0);
        // The buttons moved the layout cursor; the frame and its text are measured from the same
        // corner as before.
        ImGui::SetCursorScreenPos(top);
    }
    const float width = frame.width > 0 ? frame.width : available_width();
    const float text_left = top.x + frame.lead_buttons + frame.padding.x + frame.lead;
    const float text_top = frame.height > 0 && frame.centre_line
                               ? top.y + (frame.height - measure("Ag", options.font).y) / 2
                               : top.y + frame.padding.y;
    const float right = frame.padding_right.value_or(frame.padding.x);
    const float below = frame.padding_bottom.value_or(frame.padding.y);
    // What is left between the insets: a frame 300 wide with padding 10 and no lead or trail gives
    // 300 - 0 - 10 - 10 = 280. The floor of 1 keeps the width positive when the insets use up a
    // narrow frame.
    options.width = std::max(top.x + width - frame.trail - right - text_left, 1.0f);
    // Distances from the text out to the frame's edges. With a fixed height the bottom margin is 0
    // and the height goes in as the minimum instead; otherwise the frame ends `below` under the
    // text.
    options.hit_frame = {.left = text_left - top.x,
                         .top = text_top - top.y,
                         .right = right + frame.trail,
                         .bottom = frame.height > 0 ? 0 : below,
                         .min_height = frame.height};

    // The fill goes under the text: the edit is laid out first, on a channel above.
    ImDrawListSplitter layers;
    // This split nests inside channel 0 of `over` when there are buttons, so it has to be merged
    // before `over` is.
    layers.Split(&list, 2);
    layers.SetCurrentChannel(&list, 1);
    ImGui::SetCursorScreenPos({text_left, text_top});
    FramedFieldOutput out;
    out.edit = text_edit(id, text, options);
    out.min = top;
    out.max = {top.x + width, frame.height > 0 ? top.y + frame.height : out.edit.response.max.y + below};
    layers.SetCurrentChannel(&list, 0);
    if (frame.fill != 0)
        list.AddRectFilled({out.min.x + frame.fill_inset, out.min.y + frame.fill_inset},
                           {out.max.x - frame.fill_inset, out.max.y - frame.fill_inset}, frame.fill, frame.rounding);
    layers.Merge(&list);

    const bool focused = out.edit.response.has_focus;
    out.hovered = out.edit.response.hovered;
    const bool focus_shows = focused && frame.focus.colour != 0, hover_shows = out.hovered && frame.hover.colour != 0;
    // Strokes with `over` false compete for the border's place, focus before hover before border.
    // Strokes with `over` true are added on top of whichever won, focus last, so a field both
    // focused and hovered shows the focus stroke uppermost.
    const FrameStroke& outline = focus_shows && !frame.focus.over   ? frame.focus
                                 : hover_shows && !frame.hover.over ? frame.hover
                                                                    : frame.border;
    stroke(list, out.min, out.max, frame.rounding, outline);
    if (hover_shows && frame.hover.over) stroke(list, out.min, out.max, frame.rounding, frame.hover);
    if (focus_shows && frame.focus.over) stroke(list, out.min, out.max, frame.rounding, frame.focus);

    if (buttons) over.Merge(&list);
    pass_frames().push_back({out.edit.response.id, out.min, out.max});
    // The frame is the item the layout goes on from, as one widget of its size.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy({width, out.max.y - top.y});
    return out;
}

FieldFrame hover_card_frame(const Palette& palette, float width) {
    // Black at alpha 31 of 255. No focus stroke is set, so its colour stays 0 and holding the
    // keyboard leaves the outline as it is; hover keeps the default `over` and is drawn on top of
    // the border.
    return {.width = width,
            .padding = {10, 8},
            .fill = imgui(Color32{0, 0, 0, 31}),
            .border = {.colour = imgui(palette.controls.outline)},
            .hover = {.colour = imgui(palette.text_link)}};
}

// The reference points into temporary memory: read it in the same pass, after the fields of
// interest were laid out, and don't keep it.
const std::vector<DrawnFieldFrame>& drawn_field_frames() { return pass_frames(); }

}  // namespace kestrava::ui
