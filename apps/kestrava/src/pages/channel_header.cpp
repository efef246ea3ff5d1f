/*
 * Draws the bar above a conversation in one pass, with the title column growing from the left edge
 * and the search box and icon buttons laid out from the right edge inwards. The number of buttons
 * is fixed first, because it helps decide how wide the title column may be. The search box takes
 * the suggestion keys before its text field runs, so the order inside it matters. Typing and the
 * selected suggestion are written to the shared page state, while clicks and popup anchors go to
 * the outputs. The boolean outputs are set to true here but never back to false, so an output
 * object reused across frames would keep old clicks.
 */
#include "pages/channel_header.hpp"

#include <algorithm>
#include <vector>

#include <imgui/imgui_internal.h>

#include "chat/composer_popups.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/framed_field.hpp"
#include "ui/avatar.hpp"
#include "ui/context.hpp"
#include "ui/emoji_text.hpp"
#include "ui/keys.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"

namespace kestrava::pages {

namespace {

using ui::Color32;

// Equal to the 32-point toolbar buttons, which are centred on the same line, so the two have the
// same top and bottom.
constexpr float kSearchBoxHeight = 32;

// Packs the corners as left, top, right, bottom, so z is the right edge and w the bottom. The
// rectangles returned by paint_text are read the same way below.
ImVec4 as_rect(const ImVec2& min, const ImVec2& max) { return {min.x, min.y, max.x, max.y}; }

// Uses x as a pen: a part is painted at x, then x moves to that part's right edge plus a gap.
// Optional parts that are absent leave x alone, so what follows closes up.
void channel_title(const ChannelHeaderInputs& in, ChannelHeaderOutputs& out, ImVec2 origin, float width, float centre_y) {
    auto& list = *ImGui::GetWindowDrawList();
    const auto& theme = in.theme;
    float x = origin.x;
    // Cuts the whole column at its right edge, which matters for the parts that are not shortened,
    // such as the parent title. It has to be matched by the pop at the end, so an early return in
    // between would leave the clip on the window's draw list.
    list.PushClipRect({origin.x, centre_y - 24}, {origin.x + width, centre_y + 24}, true);
    const std::uint8_t type = in.toolbar.channel_type;
    if (in.toolbar.guild_channel) {
        ui::paint_text(list, {x + 10, centre_y}, ui::Align2::center_center(), channel_type_glyph(type, in.channel_locked),
                       ui::family_font("icons", 20), theme.text_faint);
        x += 21 + 8;
    } else {
        // Both branches advance by 29 in total, 1 + 20 + 8 here and 21 + 8 above, so the title
        // starts at the same place in a channel and in a direct conversation. With the origin at
        // 100, that is 129.
        x += 1;
        const ImVec2 min{x, centre_y - 10}, max{x + 20, centre_y + 10};
        ui::avatar(list, min, max, in.partner_avatar, in.title);
        // The dot sits on the avatar's lower right corner, and is left out when either the picture
        // or the status is missing.
        if (in.partner_avatar && !in.partner_status.empty())
            ui::paint_status_dot(list, in.partner_status, theme.bg_primary, {max.x - 3, max.y - 3}, 3);
        x += 20 + 8;
    }
    if (in.parent_title) {
        const auto font = ui::family_font("medium", 16);
        const ImVec2 size = ui::measure(*in.parent_title, font);
        // The click area is the measured text, centred on the row, so it must use the same font
        // and position as the paint call below it.
        const ui::Response parent = ui::interact({x, centre_y - size.y / 2}, {x + size.x, centre_y + size.y / 2},
                                                 ImGui::GetID("header_parent"), ui::Sense::click);
        ui::pointing_hand_on_hover(parent);
        ui::paint_text(list, {x, centre_y}, ui::Align2::left_center(), *in.parent_title, font, theme.text_muted);
        if (parent.clicked) out.select_parent = true;
        x += size.x + 4;
        const ImVec4 chevron = ui::paint_text(list, {x, centre_y}, ui::Align2::left_center(), "\uE76C",
                                              ui::family_font("icons", 9), theme.text_muted);
        x = chevron.z + 4;
    }
    // A title longer than its column ends in "…" there.
    const auto title_font = ui::family_font("medium", 16);
    // The room for the title is whatever the icon and parent have left. With the origin at 0, a
    // width of 300 and x at 129, that is 171 points.
    const ImVec4 title = ui::paint_text_with_emoji(list, ui::truncate_to_width(in.title, title_font, origin.x + width - x),
                                                   title_font, theme.header_primary, x, centre_y);
    x = title.z;
    if (in.partner_presence && in.partner_presence->activity_text) {
        x += 16;
        const std::string& text = *in.partner_presence->activity_text;
        const auto font = ui::family_font("medium", 14);
        // The chip is its text plus 22 for the icon slot and 4 on the right, capped at the room
        // left. Text 80 wide asks for 106, but with 60 left the chip is 60 and its clip crops the
        // text. With no room left there is no chip.
        const float chip_width = std::min(ui::measure(text, font).x + 22 + 4, origin.x + width - x);
        if (chip_width > 0) {
            const ImVec2 min{x, centre_y - 11}, max{x + chip_width, centre_y + 11};
            list.AddRectFilled(min, max, ui::imgui(theme.bg_hover), 8);
            list.PushClipRect(min, max, true);
            if (!in.partner_presence->icon.empty())
                ui::paint_text(list, {x + 11, centre_y}, ui::Align2::center_center(), in.partner_presence->icon,
                               ui::family_font("icons", 14), theme.text_normal);
            ui::paint_text(list, {x + 22, centre_y}, ui::Align2::left_center(), text, font, theme.text_normal);
            list.PopClipRect();
            x = max.x;
        }
    }
    if (in.topic && !in.topic->empty()) {
        x += 6;
        const ImVec4 bar =
            ui::paint_text(list, {x, centre_y}, ui::Align2::left_center(), "|", ui::default_font(14), theme.text_faint);
        x = bar.z + 6;
        // The topic is shortened to a single row in the remaining space. The lower bound of zero
        // stops a title or chip that has used up the column from passing a negative width to the
        // layout.
        const auto row = ui::layout_one_row(*in.topic, ui::default_font(13), theme.text_muted,
                                            std::max(0.0f, origin.x + width - x));
        ui::paint_galley(list, {x, centre_y - ui::galley_size(*row).y / 2}, row);
    }
    list.PopClipRect();
}

// The tooltip and whether the button is highlighted, by the state it shows.
struct ButtonLook {
    // Hashed into the button's ImGui id, so it has to differ between buttons that can be on screen
    // together. The two member lists share a glyph but not an id.
    const char* id;
    const char* glyph;
    std::string_view tooltip;
    bool active = false;
};

// Reads the inputs and state without changing them, so the look follows the state as it was before
// this frame's click. The highlight tells that the button's panel, popup or call is open, and the
// tooltip switches between showing and hiding on the same flag where there are two wordings.
ButtonLook look_of(ToolbarButton button, const ChannelHeaderInputs& in, const GuildPagesState& state) {
    switch (button) {
    case ToolbarButton::member_list:
        return {"tb_members", "\uE716",
                state.member_list_open ? i18n::tr("Hide Member List") : i18n::tr("Show Member List"),
                state.member_list_open};
    case ToolbarButton::group_member_list:
        return {"tb_group_members", "\uE716",
                state.group_member_list_open ? i18n::tr("Hide Member List") : i18n::tr("Show Member List"),
                state.group_member_list_open};
    case ToolbarButton::user_profile:
        return {"tb_profile", "\U000F1017",
                state.dm_profile_open ? i18n::tr("Hide User Profile") : i18n::tr("Show User Profile"),
                state.dm_profile_open};
    case ToolbarButton::user_profile_unavailable:
        return {"tb_profile_off", "\U000F1017", i18n::tr("Show User Profile (Unavailable)"), false};
    case ToolbarButton::add_people:
        return {"tb_add_people", "\U000F1016",
                in.toolbar.channel_type == 3 ? i18n::tr("Invite to Group DM") : i18n::tr("Add Friends to DM"),
                in.add_people_open};
    case ToolbarButton::pins: return {"tb_pins", "\uE718", i18n::tr("Pinned Messages"), in.pins_open};
    case ToolbarButton::video_call:
        return {"tb_video_call", "\uE714", i18n::tr("Start Video Call"), in.camera_on_here};
    case ToolbarButton::call:
        return {"tb_call", "\U000F1015", in.in_call_here ? i18n::tr("Show Call") : i18n::tr("Start Voice Call"),
                in.in_call_here};
    case ToolbarButton::notifications:
        // The mute setting picks the glyph, while the highlight follows the menu. A muted channel
        // with its menu closed is therefore not highlighted.
        return {"tb_notifications", in.muted ? "\uE7ED" : "\uEA8F", i18n::tr("Notification Settings"),
                in.notification_menu_open};
    case ToolbarButton::threads: return {"tb_threads", "\U000F1018", i18n::tr("Threads"), in.threads_open};
    }
    // Reached just for a value outside the listed buttons. The switch has no default case, which
    // lets a compiler warn when a new button is not handled.
    return {"tb_unknown", "", "", false};
}

void record_click(ToolbarButton button, const ui::Response& r, ChannelHeaderOutputs& out) {
    // Stored before the click test, so the pin button's rectangle is known in each frame that
    // draws the button and a popup can stay anchored to it. The notification and thread anchors
    // are set on the click itself.
    if (button == ToolbarButton::pins) out.pins_rect = as_rect(r.min, r.max);
    if (!r.clicked) return;
    switch (button) {
    case ToolbarButton::member_list: out.toggle_member_list = true; break;
    case ToolbarButton::group_member_list: out.toggle_group_member_list = true; break;
    case ToolbarButton::user_profile: out.toggle_user_profile = true; break;
    case ToolbarButton::user_profile_unavailable: break;
    case ToolbarButton::add_people: out.add_people = true; break;
    case ToolbarButton::pins: out.pins = true; break;
    case ToolbarButton::video_call: out.start_video_call = true; break;
    case ToolbarButton::call: out.start_call = true; break;
    case ToolbarButton::notifications: out.notification_menu = as_rect(r.min, r.max); break;
    // The popup's anchor is the button's lower right corner, moved down by 8 to leave a gap.
    case ToolbarButton::threads: out.threads_popup = ImVec2{r.max.x, r.max.y + 8}; break;
    }
}

// The suggestion keys, taken before the field sees them.
std::optional<std::size_t> search_suggestion_keys(GuildPagesState& state, ImGuiID field) {
    auto& suggestions = state.search_suggestions;
    // Without visible suggestions, or with the focus elsewhere, the keys are left untouched and
    // keep their ordinary meaning.
    if (!suggestions.shown || suggestions.count == 0 || ui::context().focused_edit() != field) return std::nullopt;
    const SuggestionKeys keys{.down = ui::key_pressed(ImGuiKey_DownArrow),
                              .up = ui::key_pressed(ImGuiKey_UpArrow),
                              .enter = ui::key_pressed(ImGuiKey_Enter) || ui::key_pressed(ImGuiKey_KeyPadEnter),
                              .tab = ui::key_pressed(ImGuiKey_Tab)};
    const SuggestionKeyResult result = suggestion_keys(suggestions.selected, suggestions.count, keys);
    suggestions.selected = result.selected;
    // Once a key has served the list, all five are consumed so that the field drawn next does not
    // act on them too. Otherwise an Enter that accepts a suggestion could also submit the query.
    if (result.handled)
        for (const ImGuiKey key : {ImGuiKey_DownArrow, ImGuiKey_UpArrow, ImGuiKey_Enter, ImGuiKey_KeyPadEnter, ImGuiKey_Tab})
            chat::consume_key(key);
    return result.accepted;
}

void search_box(const ChannelHeaderInputs& in, GuildPagesState& state, ChannelHeaderOutputs& out, float right,
                float centre_y) {
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 min{right - kSearchBoxWidth, centre_y - kSearchBoxHeight / 2};
    const ImVec2 max{right, centre_y + kSearchBoxHeight / 2};
    // The text region is the box without its left padding of 7 and right padding of 27. These must
    // stay equal to the paddings given to the field below, or the hint is fitted to the wrong
    // width.
    const float region_width = kSearchBoxWidth - 7 - 27;
    const ImGuiID field = ImGui::GetID(kSearchFieldId);
    // Has to run before the field is drawn, while the key presses are still there to be taken.
    const std::optional<std::size_t> accepted = search_suggestion_keys(state, field);
    ui::TextEditOptions options;
    options.font = ui::family_font("medium", 14);
    options.colors.text = in.theme.header_primary;
    options.colors.hint = Color32::from_rgb(166, 166, 174);
    options.hint = fit_search_hint(i18n::tr_args("Search {place}", {{"place", in.place}}),
                                   [&](std::string_view hint) { return search_hint_fits(hint, region_width); });
    // The magnifier at the right end is part of the field.
    ImGui::SetCursorScreenPos(min);
    const ui::TextEditOutput edit = ui::framed_field(kSearchFieldId, state.search_query, options,
                                                     {.width = kSearchBoxWidth,
                                                      .height = kSearchBoxHeight,
                                                      .padding = {7, 0},
                                                      .padding_right = 27,
                                                      .centre_line = true,
                                                      .border = {.colour = ui::imgui(Color32{29, 29, 30, 51})},
                                                      .painter = &list})
                                        .edit;
    // Centred 13 points from the right edge, inside the 27 that the padding keeps free of text.
    ui::paint_text(list, {max.x - 13, min.y + 16}, ui::Align2::center_center(), "\uE721", ui::family_font("icons", 14),
                   in.theme.interactive_normal);
    out.search_anchor = as_rect(min, max);
    out.accepted_suggestion = accepted;
    out.search_field = field;
    const bool blank = util::trim_white_space(state.search_query).empty();
    // A submit is reported unless the same frame accepted a suggestion or the query is blank. A
    // query of three spaces trims to nothing and is ignored.
    if (edit.submitted && !accepted && !blank) out.search_submitted = true;
}

}  // namespace

bool search_hint_fits(std::string_view hint, float region_width) {
    // Leaves 2 points of slack, so a region of 200 accepts a hint up to 198 wide. The font must
    // match the one the search box gives its field.
    return ui::measure(hint, ui::family_font("medium", 14)).x <= region_width - 2;
}

// Types 10, 11, 12, 19 and 13 have a single glyph and ignore the lock. A type not listed gets the
// default pair, so the result is never null.
const char* channel_type_glyph(std::uint8_t type, bool locked) {
    switch (type) {
    case 2: return locked ? "\U000F1012" : "\U000F1010";
    case 5: return locked ? "\U000F1013" : "\U000F1002";
    case 10: case 11: case 12: case 19: return "\U000F1005";
    case 13: return "\U000F1004";
    case 15: case 16: return locked ? "\U000F1014" : "\U000F1003";
    default: return locked ? "\U000F1011" : "\U000F1001";
    }
}

ui::Response toolbar_icon_button(const style::Theme& theme, const char* id, const char* glyph, bool active,
                                 std::string_view tooltip) {
    // Takes its place at the current cursor, which the caller sets first, and the id is hashed in
    // the current ImGui id scope.
    const ui::Response r = ui::allocate({32, 32}, ui::Sense::click, ImGui::GetID(id));
    ui::pointing_hand_on_hover(r);
    ui::paint_text(*ImGui::GetWindowDrawList(), r.center(), ui::Align2::center_center(), glyph,
                   ui::family_font("icons", 20), active || r.hovered ? theme.header_primary : theme.text_muted);
    ui::tooltip_text_on_hover(r, std::string(tooltip));
    return r;
}

namespace {

// The title column, then the toolbar from the right edge leftwards.
void channel_header_row(const ChannelHeaderInputs& in, GuildPagesState& state, ChannelHeaderOutputs& out) {
    // The position and the free width are read before anything is placed, because the cursor is
    // moved for the search box and again for the buttons.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float centre_y = origin.y + avail.y / 2;
    const std::vector<ToolbarButton> buttons = toolbar_buttons(in.toolbar);
    const float title_width = title_column_width(avail.x, buttons.size());
    channel_title(in, out, origin, title_width, centre_y);

    // The toolbar from the right edge leftwards: the search box, then the buttons.
    float right = origin.x + avail.x;
    search_box(in, state, out, right, centre_y);
    right -= kSearchBoxWidth + 8 + 4;
    for (const ToolbarButton button : buttons) {
        const float left = right - 32;
        // Stops at the first button that would reach into the title column, which drops it and the
        // rest of the list. With the column ending at 400 and right at 436, left is 404 and the
        // button fits; the next would start at 364 and is left out. The buttons run from right to
        // left, so the earliest in the list survive longest.
        if (left < origin.x + title_width) break;
        ImGui::SetCursorScreenPos({left, centre_y - 16});
        const ButtonLook look = look_of(button, in, state);
        // Senses hover alone and is painted at half strength, so it still explains itself with a
        // tooltip but cannot report a click.
        if (button == ToolbarButton::user_profile_unavailable) {
            const ui::Response r = ui::allocate({32, 32}, ui::Sense::hover, ImGui::GetID(look.id));
            ui::paint_text(*ImGui::GetWindowDrawList(), r.center(), ui::Align2::center_center(), look.glyph,
                           ui::family_font("icons", 20), ui::faded(in.theme.text_muted, 0.5f));
            ui::tooltip_text_on_hover(r, std::string(look.tooltip));
        } else {
            record_click(button, toolbar_icon_button(in.theme, look.id, look.glyph, look.active, look.tooltip), out);
        }
        right = left - 8;
    }
}

}  // namespace

void channel_header(const ChannelHeaderInputs& in, GuildPagesState& state, ChannelHeaderOutputs& out) {
    channel_header_row(in, state, out);
}

}  // namespace kestrava::pages
