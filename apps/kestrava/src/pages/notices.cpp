/*
 * Draws the notices straight into the current window's draw list, at positions worked out from the
 * cursor and the room left. The request card gives its row an inset origin; the row lays its
 * buttons from the right edge inwards, wraps the text in what remains and hands back a height,
 * from which the card sizes its frame. Clicks leave through the `answer` reference or the return
 * value, and nothing is kept here between frames.
 */
#include "pages/notices.hpp"

#include <algorithm>
#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/fitted_text.hpp"
#include "ui/text.hpp"

namespace kestrava::pages {

namespace {

using ui::Color32;

struct NoticeButtonLook {
    Color32 text;
    Color32 fill;
    Color32 outline;
};

// A button of the request bar whose right edge is at `right`; returns whether it was clicked.
bool request_button(const char* id, std::string_view label, const NoticeButtonLook& look, float right, float centre_y,
                    float& left_out) {
    const auto font = ui::default_font(15);
    const ImVec2 text = ui::measure(label, font);
    // The label gets 14 on each side, and the height grows only once the text is taller than 24: a
    // label 70 by 18 gives a button 98 by 32.
    const float width = text.x + 2 * 14;
    const float height = std::max(32.0f, text.y + 8);
    const ImVec2 min{right - width, centre_y - height / 2};
    const ImVec2 max{right, centre_y + height / 2};
    // The id is a fixed string rather than the translated label, so the button keeps its identity
    // when the language changes.
    const ui::Response r = ui::interact(min, max, ImGui::GetID(id), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(look.fill), 8);
    list.AddRect(min, max, ui::imgui(look.outline), 8, 0, 1);
    ui::paint_box_label(list, min, max, std::string(label), font, look.text, 8);
    // The callers pass one variable as both `right` and `left_out`; `right` is a copy, so this
    // write cannot shift the button being laid out.
    left_out = min.x;
    return r.clicked;
}

}  // namespace

namespace {

// The notice at `origin`, wrapped at `width`, centred on a row of `row_height`
// while it fits on it; returns the height it took.
float message_request_notice(const style::Theme& theme, ImVec2 origin, float width, float row_height) {
    const ui::GalleyPtr notice =
        ui::layout(std::string(i18n::tr("Accept the request to send a message, view attachments and use links.")),
                   ui::default_font(15), theme.text_muted, width);
    const ImVec2 size = ui::galley_size(*notice);
    // A notice 20 high on a row of 32 starts 6 down; one as tall as the row or taller starts at
    // its top and grows downwards.
    const float top = size.y < row_height ? origin.y + (row_height - size.y) / 2 : origin.y;
    ui::paint_galley(*ImGui::GetWindowDrawList(), {origin.x, top}, notice);
    return size.y;
}

// The bar's row at `origin`, `width` wide: the answers from the right, the
// notice in what they leave; returns the height it took.
float message_request_buttons(const style::Theme& theme, std::uint8_t& answer, ImVec2 origin, float width) {
    const float row_height = 32;
    const float centre_y = origin.y + row_height / 2;
    // `left` is the edge that moves leftwards. With origin 12 and width 576 it starts at 588; an
    // accept button 98 wide moves it to 490, a decline button 78 wide ends at 482 and leaves 404,
    // so the notice gets 404 - 8 - 12 = 384.
    float left = origin.x + width;
    if (request_button("req_accept", i18n::tr("Accept DM"),
                       {Color32::white(), Color32::from_rgb(0xC4, 0x51, 0x1F), Color32{20, 20, 20, 20}}, left, centre_y,
                       left))
        answer = kAcceptAnswer;
    if (request_button("req_decline", i18n::tr("Decline"),
                       {theme.header_primary, Color32{19, 18, 17, 31}, Color32{6, 6, 6, 10}}, left - 8, centre_y, left))
        answer = kDeclineAnswer;
    // The floor of 40 keeps the wrap width positive when the buttons use up a narrow row.
    const float notice = message_request_notice(theme, origin, std::max(40.0f, left - 8 - origin.x), row_height);
    return std::max(row_height, notice);
}

}  // namespace

// `answer` is written only on a click, so the caller must set it to `kNoAnswer` beforehand to
// recognise a frame without one.
void message_request_card(const style::Theme& theme, std::uint8_t& answer) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    auto& list = *ImGui::GetWindowDrawList();
    // The bar first on the upper layer, then the card under it at the height the bar took.
    list.ChannelsSplit(2);
    // Channel 1 ends up over channel 0 after the merge, whichever is filled first. ImGui cannot
    // nest splits on one list, so nothing called before the merge may split this list itself.
    list.ChannelsSetCurrent(1);
    const float height = message_request_buttons(theme, answer, {origin.x + 12, origin.y + 12}, width - 24) + 24;
    list.ChannelsSetCurrent(0);
    const ImVec2 max{origin.x + width, origin.y + height};
    list.AddRectFilled(origin, max, ui::imgui(Color32{0, 0, 0, 31}), 8);
    list.AddRect(origin, max, ui::imgui(Color32{32, 30, 29, 51}), 8, 0, 1);
    list.ChannelsMerge();
    // Painting does not move the cursor, so this reserves the card's space for what follows.
    ImGui::Dummy({width, height});
}

bool official_notice(const style::Theme& theme) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = 64;
    const ImVec2 max{origin.x + width, origin.y + height};
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(origin, max, ui::imgui(theme.input_bg), 8);
    list.AddRect(origin, max, ui::imgui(theme.border), 8, 0, 1);
    const float centre_y = origin.y + height / 2;
    ui::paint_text(list, {origin.x + 14 + 12, centre_y}, ui::Align2::center_center(), "\uEA18", ui::family_font("icons", 24),
                   theme.interactive_normal);
    const float text_x = origin.x + 14 + 24 + 10;
    const std::string learn(i18n::tr("Learn More"));
    const auto font = ui::default_font(13);
    const ImVec2 text = ui::measure(learn, font);
    const ImVec2 button_max{max.x - 14, centre_y + 14};
    // With origin 0, width 600 and a label 60 wide, the button spans 506 to 586, and the text
    // starting at 48 has 506 - 12 - 48 = 446 left.
    const ImVec2 button_min{button_max.x - text.x - 20, centre_y - 14};
    // The two lines stop 12 before the button; a longer translation ends in "…", whole in the tooltip.
    const float room = std::max(0.0f, button_min.x - 12 - text_x);
    ui::paint_fitted_text(list, {text_x, centre_y - 9}, ui::Align2::left_center(),
                          std::string(i18n::tr("This chat is reserved for official Discord notifications.")),
                          ui::default_font(14), theme.header_primary, room);
    ui::paint_fitted_text(list, {text_x, centre_y + 10}, ui::Align2::left_center(),
                          std::string(i18n::tr("Discord will never ask you for your password or account token.")),
                          ui::default_font(12), theme.text_muted, room);
    const ui::Response r = ui::interact(button_min, button_max, ImGui::GetID("official_learn_more"), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    list.AddRectFilled(button_min, button_max, ui::imgui(theme.bg_surface), 6);  // the card colour
    ui::paint_box_label(list, button_min, button_max, learn, font, theme.header_primary, 6);
    ImGui::Dummy({width, height});
    return r.clicked;
}

void no_permission_notice(const style::Theme& theme) {
    const ui::Response strip = ui::allocate({ui::available_width(), 52}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(strip.min, strip.max, ui::imgui(theme.input_bg), 8);
    list.AddRect(strip.min, strip.max, ui::imgui(theme.border), 8, 0, 1);
    ui::paint_text(list, {strip.min.x + 16, strip.center().y}, ui::Align2::left_center(),
                   std::string(i18n::tr("You do not have permission to send messages in this channel.")),
                   ui::default_font(15), theme.text_muted);
}

namespace {

// The box is all the room left in the content region, and no space is reserved afterwards, so the
// label suits a body that stands alone rather than one with widgets below it.
void centred_notice_label(std::string text, ui::Color32 colour) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    ui::paint_box_label(*ImGui::GetWindowDrawList(), origin, {origin.x + avail.x, origin.y + avail.y}, std::move(text),
                        ui::default_font(16), colour, 16);
}

}  // namespace

// Types 2 and 13 get the voice text and every other value the general one, so the caller must have
// decided already that the channel is unsupported.
void unsupported_channel_notice(std::uint8_t channel_type, ui::Color32 text_muted) {
    const bool voice = channel_type == 2 || channel_type == 13;
    centred_notice_label(std::string(voice ? i18n::tr("Voice channels aren't supported in Kestrava yet.")
                                           : i18n::tr("This kind of channel isn't supported in Kestrava yet.")),
                         text_muted);
}

void pick_channel_notice(ui::Color32 text_muted) {
    centred_notice_label(std::string(i18n::tr("Pick a channel to start chatting.")), text_muted);
}

}  // namespace kestrava::pages
