#include "ui/modal.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <imgui/imgui_internal.h>

#include "style/theme.hpp"
#include "ui/context.hpp"
#include "ui/colors.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/narrowed_layout.hpp"

namespace kestrava::ui {


void paint_panel(ImDrawList& list, ImVec2 min, ImVec2 max, const PanelLook& look) {
    if (look.shadow_alpha > 0) paint_panel_shadow(list, min, max, look);
    list.AddRectFilled(min, max, look.fill, look.rounding);
    list.AddRect(min, max, look.border, look.rounding, 0, 1.0f);
}

void paint_panel_shadow(ImDrawList& list, ImVec2 min, ImVec2 max, const PanelLook& look) {
    constexpr int kShadowSteps = 6;  // the blur as a few widening, faint layers
    list.PushClipRectFullScreen();
    const auto layer_alpha = static_cast<ImU32>(look.shadow_alpha / kShadowSteps);
    for (int step = 0; step < kShadowSteps; ++step) {
        const float grow = look.shadow_blur / kShadowSteps * static_cast<float>(step) / 2.0f;
        list.AddRectFilled({min.x - grow, min.y + look.shadow_offset - grow},
                           {max.x + grow, max.y + look.shadow_offset + grow}, IM_COL32(0, 0, 0, layer_alpha),
                           look.rounding + grow);
    }
    list.PopClipRect();
}

ModalColours modal_colours(const style::Theme& theme) {
    return {.fill = imgui(theme.token("bg_modal").value_or(theme.bg_floating)),
            .border = imgui(theme.token("border_subtle").value_or(theme.border))};
}

ImU32 modal_stroke(bool light_theme) {
    return light_theme ? IM_COL32(0, 0, 0, 30) : imgui(Color32{0x1D, 0x1D, 0x1E, 0x33});
}

namespace {

// The screen less the part of `cover` that hides what is below it: all but a
// margin along its edges, where its outline is blended, and the squares of its
// rounded corners. The rectangles meet edge to edge, so no pixel is dimmed
// twice; the whole screen where the cover is too small or leaves the screen.
void paint_dim_around(ImDrawList& list, ImVec2 screen, const DimCover& cover, ImU32 colour) {
    constexpr float kEdgeMargin = 2;
    const float x0 = cover.min.x + kEdgeMargin, x1 = cover.max.x - kEdgeMargin;
    const float y0 = cover.min.y + kEdgeMargin, y1 = cover.max.y - kEdgeMargin;
    const float corner = cover.rounding + kEdgeMargin;
    const float inner_x0 = cover.min.x + corner, inner_x1 = cover.max.x - corner;
    const float inner_y0 = cover.min.y + corner, inner_y1 = cover.max.y - corner;
    if (!(0 <= x0 && x0 <= inner_x0 && inner_x0 < inner_x1 && inner_x1 <= x1 && x1 <= screen.x) ||
        !(0 <= y0 && y0 <= inner_y0 && inner_y0 < inner_y1 && inner_y1 <= y1 && y1 <= screen.y)) {
        list.AddRectFilled({0, 0}, screen, colour);
        return;
    }
    const auto band = [&](float top, float bottom, float left_end, float right_start) {
        list.AddRectFilled({0, top}, {left_end, bottom}, colour);
        list.AddRectFilled({right_start, top}, {screen.x, bottom}, colour);
    };
    list.AddRectFilled({0, 0}, {screen.x, y0}, colour);
    band(y0, inner_y0, inner_x0, inner_x1);
    band(inner_y0, inner_y1, x0, x1);
    band(inner_y1, y1, inner_x0, inner_x1);
    list.AddRectFilled({0, y1}, screen, colour);
}

// Where a dialog stands, kept in its window's storage: it is centred on the
// screen as it appears; from its first frame at its measured size on, its top
// stays there while it grows or shrinks, so the rows under the pointer stay
// put. It moves up only as far as its bottom needs to stay on the screen, and
// is centred again when the screen's height changes.
namespace dialog_place {

const ImGuiID kPlaced = ImHashStr("kestrava_dialog_placed");
const ImGuiID kTop = ImHashStr("kestrava_dialog_top");
const ImGuiID kScreenHeight = ImHashStr("kestrava_dialog_screen_height");
const ImGuiID kHeight = ImHashStr("kestrava_dialog_height");

struct Place {
    ImVec2 pos;
    ImVec2 pivot;
};

// The place of the dialog window `name` in this frame, before it is begun.
Place before_begin(const std::string& name, ImVec2 screen) {
    const Place centred{{screen.x / 2, screen.y / 2}, {0.5f, 0.5f}};
    ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    if (!window) return centred;
    ImGuiStorage& kept = window->StateStorage;
    // Appearing: the toolkit measures it in this frame.
    if (!window->WasActive) {
        kept.SetBool(kPlaced, false);
        return centred;
    }
    // As tall as its content was in the last frame, as the toolkit sizes it.
    const float height = kept.GetFloat(kHeight);
    if (!kept.GetBool(kPlaced) || kept.GetFloat(kScreenHeight) != screen.y) {
        kept.SetFloat(kTop, std::max((screen.y - height) / 2, 0.0f));
        kept.SetFloat(kScreenHeight, screen.y);
        kept.SetBool(kPlaced, true);
    }
    const float top = std::max(std::min(kept.GetFloat(kTop), screen.y - height), 0.0f);
    return {{screen.x / 2, top}, {0.5f, 0.0f}};
}

// Notes the height the dialog's content took in this frame, inside its window.
void note_height(float height) { ImGui::GetCurrentWindow()->StateStorage.SetFloat(kHeight, height); }

}  // namespace dialog_place

}  // namespace

BackdropResult modal_backdrop(std::string_view id, unsigned char alpha, const std::optional<DimCover>& cover) {
    BackdropResult result;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    AreaOptions screen_sized;
    screen_sized.constrain_to_screen = false;
    result.response = area(id, {0, 0}, screen_sized, [&] {
        auto& list = *ImGui::GetWindowDrawList();
        list.PushClipRectFullScreen();
        if (cover) paint_dim_around(list, screen, *cover, IM_COL32(0, 0, 0, alpha));
        else list.AddRectFilled({0, 0}, screen, IM_COL32(0, 0, 0, alpha));
        list.PopClipRect();
        ImGui::SetCursorScreenPos({0, 0});
        result.clicked = ImGui::InvisibleButton("##backdrop", screen);
    });
    return result;
}

bool modal_dialog_frame(std::string_view id, const ModalColours& colours, float width,
                        const std::function<void(float)>& content, const ModalLayout& layout) {
    const std::string name(id);
    const auto backdrop = modal_backdrop(name + "##dim", layout.backdrop_alpha);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const LayerId backdrop_layer{Order::foreground, backdrop.response.id};
    const dialog_place::Place place = dialog_place::before_begin(name, screen);
    AreaOptions placed;
    placed.sublayer_of = backdrop_layer;
    placed.pivot = place.pivot;
    const bool with_context = has_context();
    const auto focus_before = with_context ? context().focused_edit() : std::nullopt;
    const auto holding_before = with_context ? context().holding_edit() : std::nullopt;
    const Response dialog = area(name, place.pos, placed, [&] {
             auto& list = *ImGui::GetWindowDrawList();
             const ImVec2 min = ImGui::GetCursorScreenPos();
             list.ChannelsSplit(2);
             list.ChannelsSetCurrent(1);
             ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
             ImGui::SetCursorScreenPos({min.x + layout.padding.x, min.y + layout.padding.y});
             ImGui::BeginGroup();
             {
                 // Rows that measure the space left stop at the padding, not the panel's edge.
                 const NarrowedLayout inside(min.x + width - layout.padding.x);
                 content(width - 2 * layout.padding.x);
             }
             ImGui::EndGroup();
             ImGui::PopStyleVar();
             const float bottom = layout.height ? min.y + *layout.height
                                                : ImGui::GetItemRectMax().y + layout.padding.y;
             // The panel is exactly the width, and as tall as its content.
             ImGui::SetCursorScreenPos(min);
             ImGui::Dummy({width, bottom - min.y});
             dialog_place::note_height(bottom - min.y);
             list.ChannelsSetCurrent(0);
             PanelLook look;
             look.fill = colours.fill;
             look.border = colours.border;
             look.shadow_offset = layout.shadow_offset;
             look.shadow_blur = layout.shadow_blur;
             look.shadow_alpha = layout.shadow ? layout.shadow_alpha : 0;
             paint_panel(list, min, {min.x + width, bottom}, look);
             list.ChannelsMerge();
         });
    // While keys miss the dialog (a pop-up of its own, or a floating window
    // pressed in, has the keyboard), it holds none.
    if (with_context && keyboard_covered(name)) {
        context().release_modal_keyboard(dialog.id);
    } else if (with_context) {
        // A field of the dialog keeps the keyboard: focused while the inside
        // was drawn, or drawn there holding it.
        auto& ctx = context();
        const auto focus = ctx.focused_edit();
        const bool focus_inside = focus && *focus != dialog.id &&
                                  (focus != focus_before || (ctx.holding_edit() == focus && holding_before != focus));
        ctx.hold_keyboard_for_modal(dialog.id, focus_inside);
    }
    return backdrop.clicked;
}

namespace {

Id dialog_id(std::string_view id) { return ImHashStr(id.data(), id.size()); }

}  // namespace

bool modal_has_keyboard(std::string_view id) {
    if (!has_context()) return false;
    const Id dialog = dialog_id(id);
    return context().modal_keyboard() == dialog && context().focused_edit() == dialog;
}

bool modal_enter_pressed(std::string_view id) {
    return modal_has_keyboard(id) && (key_pressed(ImGuiKey_Enter) || key_pressed(ImGuiKey_KeyPadEnter));
}

void release_modal_keyboard(std::string_view id) {
    if (has_context()) context().release_modal_keyboard(dialog_id(id));
}

Color32 hovered_confirm_colour(Color32 colour) {
    const auto shade = [](double value) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    };
    return {shade(colour.r * 0.88), shade(colour.g * 0.88), shade(colour.b * 0.88), shade(colour.a * 0.88 + 30.6)};
}

bool modal(std::string_view id, const ModalColours& colours, float width, bool backdrop_closes,
           const std::function<void(float)>& content, const ModalLayout& layout) {
    // Escape, or a click on the dim, while a drop-down of the dialog is open closes only the drop-down.
    const bool popup_was_open = has_context() && context().open_popup().has_value();
    bool open = !(escape_pressed_for(id) && !popup_was_open);
    if (modal_dialog_frame(id, colours, width, content, layout) && backdrop_closes && !popup_was_open) open = false;
    if (!open) release_modal_keyboard(id);
    return open;
}

}  // namespace kestrava::ui
