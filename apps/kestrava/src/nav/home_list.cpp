/*
 * Draws the home column from top to bottom: two fixed entries, a heading with a plus button, then
 * the conversations. The store is only read; clicks and hovers are written into NavActions for the
 * caller to carry out. Positions follow ImGui's layout cursor with item spacing set to zero, so
 * row heights add up exactly, and the conversation loop relies on this to replace rows outside the
 * clip rectangle with blank space of the same height.
 */
#include "nav/home_list.hpp"

#include <string>

#include <imgui/imgui.h>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "nav/dm_list_model.hpp"
#include "nav/paint.hpp"
#include "nav/rail_model.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/chips.hpp"
#include "ui/display_name.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/member_row_text.hpp"
#include "ui/nameplate.hpp"
#include "ui/response.hpp"
#include "ui/emoji_text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::nav {

namespace {

// The row is allocated before anything is painted, because its hover state picks the background
// and colours. Selection wins over hover in both.
bool fixed_entry(const NavFrame& frame, std::string_view glyph, std::string_view label, std::uint32_t count,
                 bool selected) {
    const auto& theme = frame.theme;
    const ui::Response row = ui::allocate({ui::available_width(), home_entry_height(frame.density)}, ui::Sense::click);
    ui::pointing_hand_on_hover(row);
    const ImVec2 inner_min{row.min.x + 8, row.min.y + 1}, inner_max{row.max.x - 8, row.max.y - 1};
    const float cy = row.center().y;
    if (selected)
        draw_list().AddRectFilled(inner_min, inner_max, col(theme.bg_selected), 8);
    else if (row.hovered)
        draw_list().AddRectFilled(inner_min, inner_max, col(theme.bg_hover), 8);
    const Color32 colour = selected ? theme.text_normal : row.hovered ? theme.interactive_hover : theme.text_muted;
    text_at(draw_list(), {inner_min.x + 18, cy}, ui::Align2::center_center(), glyph, "icons", 20, colour);
    text_at(draw_list(), {inner_min.x + 40, cy}, ui::Align2::left_center(), label, "medium", 16, colour);
    count_badge(draw_list(), count, {inner_max.x - 24, cy});
    return row.clicked;
}

void heading(const NavFrame& frame, NavActions& actions) {
    const auto& theme = frame.theme;
    ImGui::Dummy({1, 12});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float right = at.x + ui::available_width();
    draw_list().AddLine({at.x + 8, at.y + 0.5f}, {right, at.y + 0.5f}, col(theme.border), 1);
    ImGui::Dummy({1, 13});
    // The heading itself senses hover only; the plus is the one clickable part.
    const ui::Response row = ui::allocate({ui::available_width(), 24}, ui::Sense::hover);
    const float cy = row.center().y;
    text_at(draw_list(), {row.min.x + 16, cy}, ui::Align2::left_center(), i18n::tr("Direct Messages"), "medium", 14,
            theme.interactive_normal);
    const ImVec2 c{row.max.x - 24, cy};
    // Placed over the heading by explicit corners, so it takes no layout space; its 18 by 18
    // target is larger than the glyph of 12.
    const ui::Response plus = ui::interact({c.x - 9, c.y - 9}, {c.x + 9, c.y + 9}, ImGui::GetID("dm_plus"),
                                           ui::Sense::click);
    ui::pointing_hand_on_hover(plus);
    text_at(draw_list(), c, ui::Align2::center_center(), "\uE710", "icons", 12,
            plus.hovered ? theme.header_primary : theme.interactive_normal);
    ui::tooltip_text_on_hover(plus, std::string(i18n::tr("Create Message")));
    if (plus.clicked) actions.open_new_conversation = true;
}

// Paints from back to front: nameplate, highlight, avatar, decoration, status dot, then texts. The
// right end is handled last, since a click on the close button there must end the row's handling
// early.
void conversation_row(const NavFrame& frame, const DmRow& dm, NavActions& actions) {
    const auto& theme = frame.theme;
    const Store& store = frame.view.store();
    const bool selected = frame.channel == dm.channel_id;
    const ui::Response row = ui::allocate({ui::available_width(), dm_row_height(frame.density)}, ui::Sense::click);
    ui::pointing_hand_on_hover(row);
    const ImVec2 inner_min{row.min.x + 8, row.min.y + 1}, inner_max{row.max.x - 8, row.max.y - 1};
    const float cy = row.center().y;
    auto& list = draw_list();
    // Null for a conversation without a single person, and also when the view gives no user for
    // the id, so uses of `person` below are guarded separately from `dm.person`.
    const discord::model::User* person = dm.person ? frame.view.user(*dm.person).get() : nullptr;
    // The person's nameplate lies under the highlight and the row's content.
    if (person) {
        const ImVec4 clip{list.GetClipRectMin().x, list.GetClipRectMin().y, list.GetClipRectMax().x,
                          list.GetClipRectMax().y};
        ui::add_shapes(list, ui::paint_nameplate({.min = inner_min,
                                                  .max = inner_max,
                                                  .kind = ui::NameplateRow::dm_row,
                                                  .hovered = row.hovered,
                                                  .corner_radius = 8,
                                                  .selected = selected,
                                                  .fade = true},
                                                 *person, clip));
    }
    if (selected)
        list.AddRectFilled(inner_min, inner_max, col(theme.bg_selected), 8);
    else if (row.hovered)
        list.AddRectFilled(inner_min, inner_max, col(theme.bg_hover), 8);
    const ImVec2 avatar_min{inner_min.x + 8, cy - 16}, avatar_max{inner_min.x + 40, cy + 16};
    ui::avatar(list, avatar_min, avatar_max, dm.image_url, dm.title);
    if (person)
        if (const auto decoration = ui::avatar_decoration_url(*person, row.hovered)) {
            // The decoration overhangs the avatar by a tenth on each side: 32 grows by 3.2 each
            // way to 38.4.
            const float grow = (avatar_max.x - avatar_min.x) * 0.1f;
            ui::paint_image_cover(list, {avatar_min.x - grow, avatar_min.y - grow},
                                  {avatar_max.x + grow, avatar_max.y + grow}, *decoration, 0);
        }
    // Needs just the id, so the dot is painted even when the user object is absent.
    if (dm.person)
        ui::paint_status_dot(list, store.display_status(*dm.person), selected ? theme.bg_selected : theme.bg_secondary,
                             {avatar_max.x - 4, avatar_max.y - 4}, 5);

    const Color32 name_colour = row.hovered || selected || dm.unread ? theme.header_primary : theme.text_muted;
    const auto font = ui::family_font(dm.unread ? "bold" : "medium", 16);
    // Must cover the same cases as the branches at the right end below. The close button reaches
    // 28 in from the inner edge, so 30 leaves a gap of 2; with nothing there, 4 is enough. A long
    // name can therefore lose room when its row is hovered.
    const float reserve = dm.mentions > 0 || row.hovered || selected || dm.pinned ? 30.0f : 4.0f;
    const std::string subtitle = dm.person ? dm.presence_line.value_or("")
                                           : i18n::tr_count("{n} Members", "n", dm.member_count);
    // A lone name is centred; with a subtitle it moves up 7 and the subtitle sits 9 below the
    // centre.
    const float name_y = subtitle.empty() ? cy : cy - 7;
    const float name_left = inner_min.x + 52;
    // With an inner width of 224 the name gets 224 - 52 - 4 = 168, or 142 when the right end is in
    // use.
    const float name_width = inner_max.x - reserve - name_left;
    const ImVec4 name = ui::paint_display_name_within(list, dm.title, font, name_left, name_y, name_width,
                                                      person ? person->display_name_styles.get() : nullptr, name_colour);
    // The tags after the name, inside the room the name leaves.
    if (person) {
        // Tags that do not fit are cut off here instead of running under the badge or button. The
        // clip must be popped before the subtitle and the right end are painted.
        list.PushClipRect({name_left, inner_min.y}, {inner_max.x - reserve, inner_max.y}, true);
        float x = name.z + 6;
        // The lookup is used without a test for end(), so has_presence must mean that this same
        // store holds an entry for the person.
        if (dm.has_presence && frame.plugins.platform_dots_in_dms) {
            const auto presence = store.presences.find(*dm.person);
            const float used = ui::platform_dots(list, ui::online_platforms(presence->second.client_status),
                                                 frame.plugins.platform_dots_mobile_coloured, theme.text_muted,
                                                 {x - 1, name_y});
            // `x` moves on only past something that was drawn, here and after the app tag, so an
            // absent tag leaves no hole before the next.
            if (used > 0) x += used + 10;
        }
        const auto [tagged, tag_right] = ui::paint_app_tag(list, *person, frame.palette, x, name_y);
        if (tagged) x = tag_right + 4;
        if (const auto tag = person->server_tag()) ui::paint_chip(list, tag->first, tag->second, x, name_y, frame.palette);
        list.PopClipRect();
    }
    if (!subtitle.empty())
        ui::paint_text_with_emoji(list, ui::truncate_to_width(subtitle, ui::family_font("proportional", 12), name_width),
                                  ui::family_font("proportional", 12), theme.text_muted, name_left, cy + 9);

    const ImVec2 b{inner_max.x - 16, cy};
    // One thing at most occupies the right end: mentions first, then the close button, then the
    // pin. A row with mentions thus offers no close button even when hovered, and a pinned one
    // swaps its pin for the button.
    if (dm.mentions > 0) {
        count_badge(list, dm.mentions, b);
    } else if (row.hovered || selected) {
        // The button lies inside the row's own click area, so the row has to give way for the
        // button to receive hover and clicks.
        ui::allow_overlap(row);
        const ui::Response close = ui::interact({b.x - 12, b.y - 12}, {b.x + 12, b.y + 12},
                                                keyed_id("dm_close", dm.channel_id.get()), ui::Sense::click);
        ui::allow_overlap(close);  // held, it keeps the row hovered
        ui::pointing_hand_on_hover(close);
        text_at(list, b, ui::Align2::center_center(), "\uE711", "icons", 12,
                close.hovered ? theme.header_primary : theme.interactive_normal);
        const auto channel = frame.view.channel(dm.channel_id);
        // A channel the view does not hold counts as no group, and so gets the closing action and
        // not the leaving one.
        const bool group = channel && channel->type == discord::model::ChannelType::group_dm;
        ui::tooltip_text_on_hover(close, std::string(group ? i18n::tr("Leave Group") : i18n::tr("Close DM")));
        if (close.clicked) (group ? actions.leave_group : actions.close_dm) = dm.channel_id;
        // Without this return the same click could go on to select the conversation being closed.
        if (close.clicked) return;
    } else if (dm.pinned) {
        text_at(list, b, ui::Align2::center_center(), "\uE718", "icons", 14, theme.interactive_normal);
    }
    // The open conversation is left out, so merely hovering it asks for nothing.
    if (row.hovered && !selected) actions.prefetch_channel = dm.channel_id;
    if (row.clicked) actions.select_channel = dm.channel_id;
    if (row.secondary_clicked) actions.dm_menu = MenuRequest{dm.channel_id, ImGui::GetIO().MousePos};
}

}  // namespace

void dm_home_list(const NavFrame& frame, const NavPanelState& state, NavActions& actions) {
    const Store& store = frame.view.store();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    // With a channel open neither fixed entry is selected; otherwise exactly one is, as
    // message_requests_page decides between them.
    const bool home_page = !frame.channel;
    if (fixed_entry(frame, "\U000F100C", i18n::tr("Friends"), incoming_friend_requests(store),
                    home_page && !state.message_requests_page))
        actions.open_friends = true;
    if (fixed_entry(frame, "\U000F1006", i18n::tr("Message Requests"), message_request_count(store),
                    home_page && state.message_requests_page))
        actions.open_message_requests = true;
    heading(frame, actions);
    const auto pinned = [&](Id id) { return store.pinned_dms.contains(id); };
    // One height for all conversations lets the loop place a row without building it.
    const float height = dm_row_height(frame.density);
    const float clip_top = draw_list().GetClipRectMin().y, clip_bottom = draw_list().GetClipRectMax().y;
    // Height of the rows passed over since the last blank was laid out. The cursor has not moved
    // for them, so it is added to find where the next row would start.
    float skipped = 0;
    for (const Id id : dm_row_order(frame.view.private_channels(), pinned)) {
        const float top = ImGui::GetCursorScreenPos().y + skipped;
        // Touching an edge counts as outside: with a height of 44 and a clip from 100 to 500, rows
        // at 56 and 500 are skipped while rows at 57 and 499 are drawn.
        if (top + height <= clip_top || top >= clip_bottom) {
            // An id without a channel in the store adds no height, just as a row in view takes
            // none when dm_row yields nothing.
            if (store.channels.contains(id)) skipped += height;
            continue;
        }
        const auto row = dm_row(store, id);
        if (!row) continue;
        // A run of skipped rows becomes a single blank, ten rows of 44 making one of 440, and the
        // sum restarts at 0 so it is not laid out twice.
        if (skipped > 0) ImGui::Dummy({1, std::exchange(skipped, 0.0f)});
        conversation_row(frame, *row, actions);
    }
    // Rows below the clip still count towards the content's height; without this blank the list
    // would end at the last drawn row and could not scroll to the rest.
    if (skipped > 0) ImGui::Dummy({1, skipped});
    ImGui::PopStyleVar();
}

}  // namespace kestrava::nav
