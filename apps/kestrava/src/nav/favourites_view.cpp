/*
 * Draws the favourites list and reports clicks. favourites_view fetches the rows once, draws the
 * channels without a parent first, then goes through the categories and under each open one draws
 * the channels that name it as parent, in the order the rows came. It changes no state itself: a
 * click leaves the channel or the category in NavActions.
 */
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "nav/channel_list_model.hpp"
#include "nav/favourites.hpp"
#include "nav/list_row.hpp"
#include "nav/paint.hpp"
#include "nav/panels.hpp"
#include "style/theme.hpp"
#include "ui/emoji_text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::nav {

namespace {

void favourite_row(const NavFrame& frame, const FavouriteRow& row, NavActions& actions) {
    const Store& store = frame.view.store();
    const auto channel = frame.view.channel(row.id);
    if (!channel) return;
    const std::string name = row.nickname ? *row.nickname : store.channel_title(*channel);
    const ListRowLook look{frame.channel == row.id, store.channel_unread(row.id), store.is_channel_muted(row.id),
                           store.read_state_mentions(row.id)};
    const ListRowOutcome out =
        list_row(frame.theme, channel_row_height(frame.density), look, channel_glyph(channel->type, false), name, {});
    // Both branches need one type, so a channel without a server gets an empty StoreRef, which
    // becomes an empty tooltip text.
    const auto guild = channel->guild_id ? frame.view.guild(*channel->guild_id) : StoreRef<Store::Guild>(nullptr, FrameStamp(store));
    ui::tooltip_text_on_hover(out.response, guild ? guild->name : std::string());
    if (out.response.clicked) actions.select_channel = row.id;
}

}  // namespace

void favourites_view(const NavFrame& frame, NavActions& actions) {
    const auto rows = favourite_rows(frame.view.store());
    // Without item spacing the rows touch and the 14 above a header is the whole gap; the pop at
    // the end must match this push.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    for (const auto& row : rows)
        if (!row.is_category && !row.parent) favourite_row(frame, row, actions);
    for (const auto& category : rows) {
        if (!category.is_category) continue;
        ImGui::Dummy({1, 14});
        const ui::Response header = ui::allocate({ui::available_width(), 22}, ui::Sense::click);
        ui::pointing_hand_on_hover(header);
        const Color32 colour = header.hovered ? frame.theme.interactive_hover : frame.theme.text_muted;
        const bool collapsed = favourite_collapsed(category, frame.collapsed);
        const std::string label = category.nickname ? *category.nickname : std::string(i18n::tr("Favourites"));
        const ImVec4 text = ui::paint_text_with_emoji(*ImGui::GetWindowDrawList(), label, ui::family_font("bold", 14),
                                                      colour, header.min.x + 16, header.center().y);
        // The label's right edge comes back in z, so the arrow stands 10 past the text whatever
        // its length.
        text_at(*ImGui::GetWindowDrawList(), {text.z + 10, header.center().y}, ui::Align2::center_center(),
                collapsed ? "\uE76C" : "\uE70D", "icons", 8, colour);
        // The rows below still follow the state read above; the toggle is only requested here.
        if (header.clicked) actions.toggle_favourite = category;
        if (collapsed) continue;
        for (const auto& row : rows)
            if (!row.is_category && row.parent == category.id) favourite_row(frame, row, actions);
    }
    ImGui::PopStyleVar();
}

}  // namespace kestrava::nav
