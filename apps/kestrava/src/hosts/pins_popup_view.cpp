/*
 * Draws the pinned-messages pop-up afresh on each pass and hands back what the user asked for,
 * keeping nothing between passes. show_pins_popup opens the area and its card, paints the title
 * row and then branches on the input's state; a loaded, non-empty list goes through pin_card once
 * per message inside a scroll area. pin_card writes jump and unpin requests straight into the
 * output that show_pins_popup returns, so carrying them out is left to the caller. What is painted
 * through the draw list takes no layout room, so Dummy items reserve it and the cursor is set by
 * hand.
 */
#include "hosts/pins_popup_view.hpp"

#include <algorithm>

#include "hosts/popup_card.hpp"
#include "i18n/i18n.hpp"
#include "store/message_author.hpp"
#include "ui/card.hpp"
#include "ui/centered_text.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/layers.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::hosts {
namespace {

using discord::model::Message;
using ui::Color32;

constexpr float kMargin = 16.0f;
constexpr float kCardInset = 8.0f;
constexpr float kButtonHeight = 32.0f;
constexpr std::string_view kPinGlyph = "\uE718", kUnpinGlyph = "\uE711";
// Both tints are translucent (alpha 31 and 61 of 255), so hover_button lays them over a coat of
// the card fill.
const Color32 kButtonIdle = Color32{19, 18, 17, 31};
const Color32 kButtonHover = Color32{38, 36, 34, 61};

// A button over a card: a label, or an icon glyph when `icon` is set.
bool hover_button(const ui::Palette& palette, ImVec2 min, ImVec2 max, const std::string& id, std::string_view label,
                  bool icon = false) {
    // This button must stay the last item submitted here: pin_card calls IsItemHovered right after
    // the call to decide on the tooltip.
    ImGui::SetCursorScreenPos(min);
    const bool clicked = ImGui::InvisibleButton(id.c_str(), {max.x - min.x, max.y - min.y});
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    auto& list = *ImGui::GetWindowDrawList();
    // The fill covers the message under the button before the tint goes on; with the tint alone
    // the text would show through.
    list.AddRectFilled(min, max, ui::imgui(palette.card_fill), 8.0f);
    list.AddRectFilled(min, max, ui::imgui(hovered ? kButtonHover : kButtonIdle), 8.0f);
    const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    if (icon) ui::paint_icon_glyph(list, centre, label, 16, palette.header_primary);
    else ui::paint_box_label(list, min, max, std::string(label), ui::family_font("medium", 14), palette.header_primary, 8);
    return clicked;
}

// One card; the hover buttons write the requests.
void pin_card(const ui::Palette& palette, const Message& message, const PinsPopupInput& input, PinsPopupOutput& out) {
    const float width = kPinsPopupWidth - 2 * kMargin;
    // Taken before the inset, so the hover region also holds the 8 points above the card.
    const ImVec2 region_min = ImGui::GetCursorScreenPos();
    ImGui::Dummy({width, kCardInset});
    const ImVec4 card = ui::framed_card(
        {.fill = input.card_fill, .outline = input.card_outline, .margin_x = kMargin, .margin_y = kMargin}, width,
        [&](float inner) {
            // The callback takes a width, while message_card_text wraps at a screen x, hence the
            // cursor's x plus `inner` in the fallback.
            if (input.message_body) return input.message_body(message, inner);
            message_card_text(message, {palette.header_primary, palette.text_normal, palette.text_muted},
                              ImGui::GetCursorScreenPos().x + inner);
        });
    const ImVec2 card_min{card.x, card.y}, card_max{card.z, card.w};

    // Pressing a hover button makes it ImGui's active item, which would make IsWindowHovered false
    // without this flag; the buttons would then vanish before the release that counts as the
    // click.
    const bool inside = ImGui::IsMouseHoveringRect(region_min, card_max) && ImGui::IsWindowHovered(
                                                                               ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    if (!inside || input.suppress_hover) return;
    // The buttons move the cursor up into the card; it is put back at the end so that the next
    // card starts below this one.
    const ImVec2 after = ImGui::GetCursorScreenPos();
    // Level with the frame's top, 8 points below the region's.
    float right = card_min.x + width - 8;
    const float top = region_min.y + kCardInset;
    // The whole message id goes into the button ids, which keeps the buttons of different cards
    // apart although their labels are the same.
    const std::string id = message.id.to_string();
    if (input.may_unpin) {
        if (hover_button(palette, {right - 32, top}, {right, top + kButtonHeight}, "pin_remove" + id, kUnpinGlyph, true))
            out.unpin = message;
        if (ImGui::IsItemHovered()) ui::tooltip_text(i18n::tr("Unpin"));
        // With the card's left edge at 0, Unpin spans 360 to 392 and Jump 296 to 356; without the
        // permission Jump moves right to 332 to 392.
        right -= 32 + 4;
    }
    if (hover_button(palette, {right - 60, top}, {right, top + kButtonHeight}, "pin_jump" + id, i18n::tr("Jump")))
        out.jump = std::pair{message.channel_id, message.id};
    ImGui::SetCursorScreenPos(after);
}

void empty_state(const ui::Palette& palette, bool private_channel) {
    const float width = kPinsPopupWidth - 2 * kMargin;
    auto& list = *ImGui::GetWindowDrawList();
    ImGui::Dummy({width, 16});
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // A radius of 56 around a centre 60 down spans 4 to 116, inside the 120 points reserved below;
    // the other 20 are the gap before the text.
    list.AddCircleFilled({top.x + width / 2, top.y + 60}, 56, ui::imgui(Color32{12, 12, 11, 20}), 48);
    ui::paint_icon_glyph(list, {top.x + width / 2, top.y + 60}, kPinGlyph, 64, palette.interactive_muted);
    ImGui::Dummy({width, 120 + 20});
    ui::centered_wrapped_text(std::string(i18n::tr("This channel doesn't have any\npinned messages... yet.")),
                              ui::family_font("medium", 16), palette.text_normal);
    ImGui::Dummy({width, 32});
    const ImVec2 tip_min = ImGui::GetCursorScreenPos();
    // Both texts are laid out before anything is painted, because the box behind them needs their
    // heights and has to be drawn first.
    const auto protip = ui::centered_wrapped_layout(std::string(i18n::tr("Protip:")), ui::family_font("medium", 18),
                                                    Color32{69, 196, 107, 255});
    const auto tip = ui::centered_wrapped_layout(std::string(pins_protip(private_channel)), ui::family_font("medium", 16),
                                                 palette.text_normal);
    const float protip_height = ui::galley_size(*protip).y;
    // Texts 22 and 40 points high give a box of 26 + 22 + 40 + 26 = 114.
    const float tip_height = 26 + protip_height + ui::galley_size(*tip).y + 26;
    list.AddRectFilled(tip_min, {tip_min.x + width, tip_min.y + tip_height}, ui::imgui(Color32{19, 18, 17, 31}), 8);
    ui::paint_centered_block(list, {tip_min.x + width / 2, tip_min.y + 26}, protip);
    ui::paint_centered_block(list, {tip_min.x + width / 2, tip_min.y + 26 + protip_height}, tip);
    ImGui::Dummy({width, tip_height + 16});
}

}  // namespace

void message_card_text(const Message& message, const CardTextColours& colours, float wrap_right) {
    ui::label(message_author_name(message), ui::family_font("bold", 15), colours.name);
    // ImGui wraps at an x within the window, so the window's left edge is taken off: a screen x of
    // 700 in a window at 300 becomes 400.
    ImGui::PushTextWrapPos(wrap_right - ImGui::GetWindowPos().x);
    // The attachment's name stands in only when there is no text; a message with neither shows its
    // author alone.
    if (!message.content.empty()) ui::wrapped(message.content, ui::default_font(15), colours.text);
    else if (!message.attachments.empty())
        ui::label(message.attachments.front().filename, ui::default_font(14), colours.muted);
    ImGui::PopTextWrapPos();
}

std::string_view pins_protip(bool private_channel) {
    return private_channel ? i18n::tr("Anyone in this conversation can pin a message from its context menu.")
                           : i18n::tr("Users with the ‘Pin Messages’ permission can pin a message from its context menu.");
}

PinsPopupOutput show_pins_popup(const ui::Palette& palette, ImVec2 corner, const PinsPopupInput& input) {
    PinsPopupOutput out;
    // The area is placed by its top-left corner, so the width comes off: a corner at x 800 puts
    // the left edge at 368.
    const auto response = ui::popup_area("pins_popup", {corner.x - kPinsPopupWidth, corner.y}, [&] {
        popup_card(kPinsPopupWidth, palette.bg_floating, [&](ImVec2 origin) {
            auto& list = *ImGui::GetWindowDrawList();
            // Without item spacing the gaps are just those the Dummy items spell out. The matching
            // pop comes after the switch, so each case must break rather than return.
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
            // The title row: the pin in a 24-point box, 8 points, the title.
            const ImVec2 title{origin.x + kMargin, origin.y + kMargin};
            const std::string heading(i18n::tr("Pinned Messages"));
            const auto heading_font = ui::family_font("bold", 20);
            // The row is never lower than the 24-point pin and grows when the title's font
            // measures taller.
            const float row = std::max(24.0f, ui::measure(heading, heading_font).y);
            ui::paint_icon_glyph(list, {title.x + 12, title.y + row / 2}, kPinGlyph, 24, palette.interactive_normal);
            ui::paint_text(list, {title.x + 24 + 8, title.y + row / 2}, ui::Align2::left_center(), heading, heading_font,
                           palette.header_primary);
            // The title was only painted, so the cursor goes back to reserve its row before the
            // content starts 16 points below.
            ImGui::SetCursorScreenPos(title);
            ImGui::Dummy({kPinsPopupWidth - 2 * kMargin, row});
            ImGui::SetCursorScreenPos({origin.x + kMargin, ImGui::GetCursorScreenPos().y + kMargin});
            const float width = kPinsPopupWidth - 2 * kMargin;
            switch (input.state) {
            case PinsPopupInput::State::loading: {
                ImGui::Dummy({width, 40});
                const ImVec2 centre{origin.x + kPinsPopupWidth / 2, ImGui::GetCursorScreenPos().y + 10};
                // The angle grows by 6 radians a second, a full turn in about 1.05 s; the arc
                // covers 4.5 radians, some 258 degrees, which leaves the gap that makes the
                // turning visible.
                const float turn = static_cast<float>(ImGui::GetTime()) * 6.0f;
                list.PathArcTo(centre, 10, turn, turn + 4.5f, 24);
                list.PathStroke(ui::imgui(palette.interactive_normal), 0, 3);
                // The first 20 points hold the spinner, whose centre is 10 down with a radius of
                // 10; the 40 below match the 40 above.
                ImGui::Dummy({width, 20 + 40});
                break;
            }
            case PinsPopupInput::State::failed:
                // GetCursorPosX is already relative to the window, so no conversion is needed
                // here, unlike in message_card_text.
                ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
                ui::wrapped(input.error, ui::default_font(14), palette.danger);
                ImGui::PopTextWrapPos();
                ImGui::Dummy({width, kMargin});
                break;
            case PinsPopupInput::State::loaded:
                if (input.messages.empty()) {
                    empty_state(palette, input.private_channel);
                    break;
                }
                ui::ScrollAreaOptions scroll;
                // The limit holds for the list alone; the title row and its margins add to the
                // pop-up's height.
                scroll.max_height = input.max_height;
                scroll.width = width;
                ui::scroll_area("pins_list", scroll, [&] {
                    ImGui::Dummy({width, 8});
                    for (const auto& message : input.messages) {
                        // PushID takes an int, so only the low 31 bits of the id fit. Two messages
                        // that share them still differ in the full ids of their buttons.
                        ImGui::PushID(static_cast<int>(message.id.get() & 0x7fffffff));
                        pin_card(palette, message, input, out);
                        ImGui::PopID();
                        ImGui::Dummy({width, 8});
                    }
                });
                break;
            }
            ImGui::PopStyleVar();
        });
    });
    out.rect = {response.min.x, response.min.y, response.max.x, response.max.y};
    return out;
}

}  // namespace kestrava::hosts
