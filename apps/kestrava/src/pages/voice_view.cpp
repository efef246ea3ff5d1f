/*
 * Draws the page of a voice channel anew on each call and reports clicks and free areas through
 * the outputs. voice_channel_view fills the background, draws the header, then splits the rest: in
 * the call it hands back rectangles for the tiles and the control bar, otherwise it draws the
 * lobby itself. The side chat's column is handed back too, and its contents are drawn elsewhere,
 * with voice_chat_header for the top row. Outputs are set but not cleared here, so the caller has
 * to pass a fresh VoiceViewOutputs each time.
 */
#include "pages/voice_view.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "pages/voice_rules.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::pages {

namespace {

using ui::Color32;

constexpr Color32 kJoinGreen = Color32::from_rgb(0x4C, 0xB5, 0x9B);
constexpr Color32 kJoinGreenHover = Color32::from_rgb(0x5E, 0xBC, 0xA5);

// Works inwards from both ends: the name grows from the left, the buttons stack from the right,
// and the two positions reached go out as name_right and buttons_edge for whoever fills the space
// between.
void voice_header(const VoiceViewInputs& in, const layout::Rect& page, VoiceViewOutputs& out) {
    auto& list = *ImGui::GetWindowDrawList();
    const auto& theme = in.theme;
    const float cy = page.y0 + 24;
    ui::paint_text(list, {page.x0 + 24, cy}, ui::Align2::center_center(), "\uE767", ui::family_font("icons", 18),
                   theme.interactive_normal);
    const ImVec4 name =
        ui::paint_text_with_emoji(list, in.channel_name, ui::family_font("bold", 16), theme.header_primary, page.x0 + 42, cy);
    float edge = page.x1 - 12;
    // Comes before the chat button because each button takes the rightmost free place. Without the
    // permission nothing is reserved, and the chat button moves into the corner.
    if (in.permissions & kCreateInstantInvite)
        if (call_header_button(edge, cy, theme, "call_header_invite", "\uE8FA", false, i18n::tr("Invite to Voice")))
            out.invite = true;
    if (call_header_button(edge, cy, theme, "call_header_chat", "\uE8BD", in.chat_open,
                           in.chat_open ? i18n::tr("Hide Chat") : i18n::tr("Show Chat")))
        out.toggle_chat = true;
    out.name_right = name.z;
    out.buttons_edge = edge;
    // A watched stream uses this stretch of the header, so the call state gives way to it. A known
    // call time means connected; until then the engine's state word is shown.
    if (in.in_this_call && !in.page_stream) {
        const bool connected = in.call_seconds.has_value();
        const std::string text = connected ? call_elapsed_text(*in.call_seconds) : connecting_text(in.call_state_word);
        list.AddCircleFilled({name.z + 12, cy}, 2, ui::imgui(theme.text_muted));
        ui::paint_text(list, {name.z + 22, cy}, ui::Align2::left_center(), text, ui::default_font(13),
                       connected ? kJoinGreen : theme.text_muted);
    }
    list.AddLine({page.x0, page.y0 + 47.5f}, {page.x1, page.y0 + 47.5f}, ui::imgui(theme.border), 1);
}

// Everything hangs off the centre of `content`, which excludes the side chat, so the lobby shifts
// left when the chat opens.
void lobby(const VoiceViewInputs& in, const layout::Rect& content, VoiceViewOutputs& out) {
    auto& list = *ImGui::GetWindowDrawList();
    const auto& theme = in.theme;
    const float cx = (content.x0 + content.x1) / 2;
    const float cy = (content.y0 + content.y1) / 2;
    list.AddCircleFilled({cx, cy - 96}, 38, ui::imgui(Color32{22, 21, 20, 36}), 48);
    ui::paint_text(list, {cx, cy - 96}, ui::Align2::center_center(), "\uE767", ui::family_font("icons", 30),
                   theme.header_primary);
    const auto name_font = ui::family_font("bold", 24);
    const float name_width = ui::measure(in.channel_name, name_font).x;
    ui::paint_text_with_emoji(list, in.channel_name, name_font, theme.header_primary, cx - name_width / 2, cy - 32);
    const std::size_t n = in.occupants.size();
    ui::paint_text(list, {cx, cy + 2}, ui::Align2::center_center(), lobby_count_text(n), ui::default_font(15),
                   theme.text_muted);
    const AvatarRow row = lobby_avatar_row(n, cx);
    const float y0 = cy + 30;
    for (std::size_t i = 0; i < row.shown; ++i) {
        const float x = row.first_centre_x + static_cast<float>(i) * 30;
        // Neighbours overlap by 6, so a disc 2 wider than the avatar, in the page's background
        // colour, cuts a ring out of the one drawn before. It must be painted ahead of its own
        // avatar.
        list.AddCircleFilled({x, y0 + 18}, 20, ui::imgui(theme.bg_tertiary), 32);
        ui::avatar(list, {x - 18, y0}, {x + 18, y0 + 36}, in.occupants[i].avatar, in.occupants[i].name);
    }
    // The count starts where a ninth avatar's centre would be, plus 8. That is 266 from the row's
    // left end, leaving 20 of the 286 for the digits.
    if (row.more)
        ui::paint_text(list, {row.first_centre_x + 8 * 30 + 8, y0 + 18}, ui::Align2::left_center(),
                       "+" + std::to_string(*row.more), ui::default_font(14), theme.text_muted);
    // With nobody there the button moves up by 56 into the place of the avatar row, which
    // otherwise reaches down to cy + 68, above the button's top at cy + 89.
    const float by = n == 0 ? cy + 54 : cy + 110;
    const ImVec2 min{cx - 78, by - 21}, max{cx + 78, by + 21};
    // Asked before painting, since the fill colour depends on the hover state.
    const ui::Response join = ui::interact(min, max, ImGui::GetID("voice_join"), ui::Sense::click);
    ui::pointing_hand_on_hover(join);
    list.AddRectFilled(min, max, ui::imgui(join.hovered ? kJoinGreenHover : kJoinGreen), 10);
    // A longer translation ends in "…" 12 inside the button's ends.
    ui::paint_box_label(list, join.min, join.max, std::string(i18n::tr("Join Voice")), ui::family_font("bold", 15),
                        Color32::white());
    if (in.other_call_channel)
        ui::paint_text(list, {cx, max.y + 16}, ui::Align2::center_center(),
                       i18n::tr_args("You'll leave {other}.", {{"other", *in.other_call_channel}}), ui::default_font(13),
                       theme.text_muted);
    if (join.clicked) out.join = true;
}

}  // namespace

bool call_header_button(float& edge, float centre_y, const style::Theme& theme, const char* id, const char* glyph,
                        bool selected, std::string_view tooltip) {
    // The rectangle is taken from `edge` before it moves. From 988 the button spans 954 to 988 and
    // leaves 948 for the next, a gap of 6.
    const ImVec2 min{edge - 34, centre_y - 17}, max{edge, centre_y + 17};
    edge -= 40;
    const ui::Response r = ui::interact(min, max, ImGui::GetID(id), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    const bool active = selected || r.hovered;
    auto& list = *ImGui::GetWindowDrawList();
    if (active) list.AddRectFilled(min, max, ui::imgui(theme.bg_hover), 8);
    ui::paint_text(list, r.center(), ui::Align2::center_center(), glyph, ui::family_font("icons", 18),
                   active ? theme.header_primary : theme.interactive_normal);
    ui::tooltip_text_on_hover(r, std::string(tooltip));
    return r.clicked;
}

bool close_chat_button(const style::Theme& theme) {
    // Takes its place from the layout cursor, unlike the header buttons, so the caller positions
    // the cursor first.
    const ui::Response r = ui::allocate({28, 28}, ui::Sense::click, ImGui::GetID("close_voice_chat"));
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(theme.bg_hover), 6);
    ui::paint_text(list, r.center(), ui::Align2::center_center(), "\uE711", ui::family_font("icons", 12),
                   theme.interactive_normal);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr("Close Chat")));
    return r.clicked;
}

bool voice_chat_header(const style::Theme& theme, std::string_view title) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float cy = origin.y + avail.y / 2;
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec4 glyph = ui::paint_text(list, {origin.x, cy}, ui::Align2::left_center(), "\uE8BD",
                                        ui::family_font("icons", 16), theme.interactive_normal);
    const float title_x = glyph.z + 8;
    // The title gets what the glyph, the 28 wide button and a gap of 8 leave over; the maximum
    // keeps a very narrow column from asking for a negative width.
    const auto row = ui::layout_one_row(std::string(title), ui::default_font(15), theme.header_primary,
                                        std::max(0.0f, origin.x + avail.x - 28 - 8 - title_x));
    ui::paint_galley(list, {title_x, cy - ui::galley_size(*row).y / 2}, row);
    // close_chat_button allocates at the cursor, so this puts it flush right and, with half of 28
    // above cy, centred in the row.
    ImGui::SetCursorScreenPos({origin.x + avail.x - 28, cy - 14});
    return close_chat_button(theme);
}

void voice_channel_view(const VoiceViewInputs& in, layout::Rect page, VoiceViewOutputs& out) {
    ImGui::GetWindowDrawList()->AddRectFilled({page.x0, page.y0}, {page.x1, page.y1}, ui::imgui(in.theme.bg_tertiary));
    voice_header(in, page, out);
    const float bar_height = in.in_this_call ? 88.0f : 0.0f;
    const float chat_width = voice_chat_width(page.width(), in.chat_open);
    // On a page 1000 by 700 from the origin with the chat open, chat_width is 340 and content runs
    // from 16 to 644 across. Its bottom is 612 above the 88 high control bar, or 684 without a
    // call, where the margin of 16 applies.
    const layout::Rect content{page.x0 + 16, page.y0 + 64, page.x1 - chat_width - 16,
                               page.y1 - std::max(bar_height, 16.0f)};
    if (in.in_this_call) {
        out.tiles = content;
        out.control_bar = layout::Rect{page.x0, page.y1 - bar_height, page.x1 - chat_width, page.y1};
    } else {
        lobby(in, content, out);
    }
    // Starts at 48, right under the header, which keeps its full width above the chat.
    if (chat_width > 0) out.chat = layout::Rect{page.x1 - chat_width, page.y0 + 48, page.x1, page.y1};
}

}  // namespace kestrava::pages
