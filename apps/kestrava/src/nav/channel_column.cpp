/*
 * Draws the column beside the server list: the banner, the header over it, the scrolling list for
 * home, favourites or a server, and the header's drop-down. The banner and header follow the
 * scroll offset of the previous pass, because the list that yields the new offset is drawn after
 * them; a changed offset therefore asks for another pass when there is a banner. Menu and
 * scroll-restore state lives in NavPanelState across passes, while what the person asked for is
 * written to NavActions for the caller to carry out.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <imgui/imgui.h>

#include "server_settings/pages.hpp"

#include "i18n/i18n.hpp"
#include "nav/channel_list_model.hpp"
#include "nav/channel_rows.hpp"
#include "nav/context_menu.hpp"
#include "nav/guild_dialogs.hpp"
#include "nav/header_menu.hpp"
#include "nav/home_list.hpp"
#include "nav/list_row.hpp"
#include "nav/paint.hpp"
#include "nav/panels.hpp"
#include "style/theme.hpp"
#include "ui/context.hpp"
#include "ui/emoji_text.hpp"
#include "ui/gradient.hpp"
#include "ui/layers.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/scroll_area.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::nav {

namespace {

using namespace std::chrono_literals;

constexpr float kHeaderHeight = 48.0f;
// members_entry has 90 written out, which is 130 - 48 + 8, so a change to either height has to be
// carried over there.
constexpr float kBannerHeight = 130.0f;

// Home has no server id, so a fixed word stands in for it. The text goes into the ImGui ids, which
// gives each list its own scroll memory.
std::string key_text(const ScrollKey& key) {
    return key.guild ? key.guild->to_string() : std::string("home");
}

// A list without a remembered entry starts at 0, its top.
float saved_offset(const NavFrame& frame, const ScrollKey& key) {
    for (const auto& [guild, offset] : frame.channel_scroll)
        if (guild == key.guild) return offset;
    return 0.0f;
}

// The banner behind the header, moving up with the list and fading out;
// only its part inside the column shows, its top-left corner rounded.
void paint_guild_banner(ImVec2 min, ImVec2 max, const std::string& url, float offset) {
    // The look depends on the scroll offset alone. A banner that is fully faded, not ready yet or
    // showing no more than half a point is skipped for this pass, and the column is drawn without
    // it.
    const BannerLook look = banner_look(offset);
    if (look.opacity <= 0) return;
    const float top = min.y - look.shift;
    const ImVec2 banner_min{min.x, top}, banner_max{max.x, top + kBannerHeight};
    const auto image = ui::load_image(url, {banner_max.x - banner_min.x, kBannerHeight});
    if (image.state != ui::ImageState::ready) return;
    const float visible_bottom = std::min(banner_max.y, max.y);
    if (visible_bottom - min.y <= 0.5f) return;
    // The lower bound of 1 keeps an image size of 0 out of the ratio. The crop is computed for the
    // full 130-point banner, not for the part still showing, so the picture slides instead of
    // being squeezed as it moves up.
    const ImVec4 uv = ui::cover_uv({banner_max.x - banner_min.x, kBannerHeight},
                                   {std::max(image.size.x, 1.0f), std::max(image.size.y, 1.0f)});
    // The texture follows the whole banner; the visible part takes its share of it.
    const auto v_at = [&](float y) { return uv.y + (uv.w - uv.y) * (y - banner_min.y) / kBannerHeight; };
    const auto alpha = static_cast<int>(std::lround(look.opacity * 255.0f));
    // With a shift of 26 and a crop using the image's full height, the top edge samples v = 26 /
    // 130 = 0.2 and the banner's bottom edge samples 1.
    ui::paint_texture(draw_list(), image, {min.x, min.y}, {max.x, visible_bottom}, 8, {uv.x, v_at(min.y)},
                      {uv.z, v_at(visible_bottom)}, IM_COL32(255, 255, 255, alpha), ImDrawFlags_RoundCornersTopLeft);
}

// Moderators of a community server get its Members page at the top of the list.
bool shows_members_entry(const discord::model::Guild& guild, std::uint64_t permissions) {
    // One of these bits is enough. Bits 1, 2 and 40 are the kick, ban and moderate permissions of
    // moderation.hpp, but this set is separate from any_moderation there, so a change to one does
    // not reach the other.
    constexpr std::uint64_t kModerating = (1ull << 1) | (1ull << 2) | (1ull << 5) | (1ull << 40);
    const bool community = guild_has_feature(guild, "COMMUNITY");
    return community && (permissions & kModerating) != 0;
}

// Must come first in the server's list, directly after the 12-point gap that draw_channel_column
// leaves, since the spacing under a banner is worked out from that gap.
void members_entry(const NavFrame& frame, NavActions& actions, bool has_banner) {
    // Under a banner (130 high, 48 of it behind the header) the entry starts 8 points below it.
    if (has_banner) {
        // Taking the 12-point gap off the cursor gives the top of the list body, 48 points below
        // the column's top before scrolling. The entry belongs 90 below that, at 138 = 130 + 8, so
        // the spacer comes to 90 - 12 = 78.
        const float body_top = ImGui::GetCursorScreenPos().y - 12;
        ImGui::Dummy({1, std::max(0.0f, body_top + 90 - ImGui::GetCursorScreenPos().y)});
    }
    if (nav_entry_row(frame.theme, "\uE716", i18n::marked("Members"), frame.members_page_shown).clicked)
        actions.open_members_page = frame.guild;
    ImGui::Dummy({1, 11});
    // Painting into the draw list does not move the cursor, so the one-point item after the line
    // claims its height and the channel rows start below it.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float right = at.x + ui::available_width();
    draw_list().AddLine({at.x + 16, at.y + 0.5f}, {right - 16, at.y + 0.5f}, col(frame.theme.border), 1);
    ImGui::Dummy({1, 1});
}

// Which flags can be set depends on the list: home has only the search button, a server has the
// title and perhaps the invite button, and favourites has none of them.
struct HeaderClicks {
    bool invite = false;
    bool title = false;
    bool search = false;
};

// Paints the 48-point header and reports its clicks without acting on them. The opacity and
// solidity come from the scroll offset: as the list moves up the banner fades and the header's own
// background takes over. Without a banner there is just the bottom line.
HeaderClicks header(const NavFrame& frame, ImVec2 min, ImVec2 max, const std::string& title, bool real,
                    float banner_opacity, float solidity, bool has_banner, bool menu_open, std::uint8_t badge) {
    const bool banner_visible = banner_opacity > 0;
    // Over a banner the white texts get a dark copy one point lower.
    const Color32 shadow{0, 0, 0, static_cast<std::uint8_t>(std::min(255.0f, banner_opacity * 150.0f))};
    const auto shadowed = [&](ImVec2 at, const char* glyph, float size, Color32 colour) {
        if (banner_visible) text_at(draw_list(), {at.x, at.y + 1}, ui::Align2::center_center(), glyph, "icons", size, shadow);
        text_at(draw_list(), at, ui::Align2::center_center(), glyph, "icons", size, colour);
    };
    const auto& theme = frame.theme;
    auto& list = draw_list();
    HeaderClicks clicks;
    if (has_banner && solidity > 0) {
        // Under a gradient theme the header turns solid in the gradient, not in a flat colour.
        if (theme.gradient && !theme.gradient->stops.empty()) {
            // The vertex count is taken before the gradient is painted, so the fade applies to the
            // gradient's own vertices and not to what is already in the list, such as the banner.
            const int first = list.VtxBuffer.Size;
            ui::paint_gradient(list, theme, min, max, 0);
            ui::shape_with_opacity(list, first, solidity * 0.92f);
        } else {
            list.AddRectFilled(min, max, col(at_factor(theme.bg_secondary, solidity * 0.92f)));
        }
        list.AddLine({min.x, max.y - 0.5f}, {max.x, max.y - 0.5f}, col(at_factor(theme.border, solidity)), 1);
    } else if (!has_banner) {
        list.AddLine({min.x, max.y - 0.5f}, {max.x, max.y - 0.5f}, col(theme.border), 1);
    }
    const float cy = (min.y + max.y) / 2;
    const Color32 text = banner_visible ? Color32::white() : theme.header_primary;
    // Home shows a search button in place of a title and returns here, so the code below can rely
    // on frame.guild being set.
    if (!frame.guild) {
        const float half = header_search_height(frame.density) / 2;
        const ImVec2 bmin{min.x + 8, cy - half}, bmax{max.x - 8, cy + half};
        ImGui::SetCursorScreenPos(bmin);
        const ui::Response button = ui::allocate({bmax.x - bmin.x, bmax.y - bmin.y}, ui::Sense::click);
        ui::pointing_hand_on_hover(button);
        list.AddRectFilled(bmin, bmax, col(at_factor({148, 148, 156, 255}, button.hovered ? 51 / 255.0f : 31 / 255.0f)), 8);
        list.AddRect(bmin, bmax, col({6, 6, 6, 10}), 8);
        text_at(list, button.center(), ui::Align2::center_center(), i18n::tr("Find or start a conversation"), "medium",
                14, theme.header_primary);
        clicks.search = button.clicked;
        return clicks;
    }
    const auto font = ui::family_font(real ? "display" : "bold", real ? 16.0f : 15.0f);
    // The test for a real server comes first, so permissions are not looked up for the favourites
    // id.
    const bool can_invite = real && (frame.view->guild_permissions(*frame.guild) & 0x1) != 0;
    const float invite_room = can_invite ? 40.0f : 0.0f;
    const float badge_room = real && badge != kNoBadge ? 28.0f : 0.0f;
    // The clickable row is as wide as its content but leaves room for the invite button. In a
    // column 240 wide with that button and no badge, a title of 100 gives 100 + 8 + 22 + 6 + 8 =
    // 144, while one of 200 is capped at 240 - 16 - 40 = 184. The row then ends 8 points before
    // the button begins, so the two hit areas do not overlap.
    if (real) {
        // The title row toggles the server's drop-down.
        const float row_width =
            std::min(ui::measure(title, font).x + badge_room + 8 + 22 + 6 + 8, (max.x - min.x) - 16 - invite_room);
        const float half = header_title_height(frame.density) / 2;
        const ui::Response row = ui::interact({min.x + 8, cy - half}, {min.x + 8 + row_width, cy + half},
                                              ImGui::GetID("column_header_title"), ui::Sense::click);
        ui::pointing_hand_on_hover(row);
        if (row.hovered || menu_open) list.AddRectFilled(row.min, row.max, col(kWarmVeil), 6);
        // The arrow follows the end of the title but stays 12 points inside the row. In that
        // example it sits 118 points into the row for the short title, and at 172 instead of 218
        // for the long one.
        shadowed({std::min(row.min.x + 8 + badge_room + ui::measure(title, font).x + 10, row.max.x - 12), cy},
                 menu_open ? "\uE711" : "\uE72E", 12, text);
        if (badge_room > 0) paint_guild_badge(list, badge, {row.min.x + 18, cy});
        clicks.title = row.clicked;
    }
    // The text is cut earlier than the row ends, to leave 30 points for the arrow: the long title
    // gets 240 - 16 - 40 - 30 = 154.
    const std::string shown = ui::truncate_to_width(title, font, (max.x - min.x) - 16 - invite_room - 30 - badge_room);
    // The dark copy has to be painted before the white text, or it would cover it.
    if (real && banner_visible) ui::paint_text_with_emoji(list, shown, font, shadow, min.x + 16 + badge_room, cy + 1);
    ui::paint_text_with_emoji(list, shown, font, text, min.x + 16 + badge_room, cy);
    if (can_invite) {
        const ImVec2 c{max.x - 24, cy};
        const ui::Response invite =
            ui::interact({c.x - 16, c.y - 16}, {c.x + 16, c.y + 16}, ImGui::GetID("column_invite"), ui::Sense::click);
        ui::pointing_hand_on_hover(invite);
        if (invite.hovered) list.AddRectFilled(invite.min, invite.max, col(kWarmVeil), 8);
        shadowed(c, "\uE8FA", 20, text);
        ui::tooltip_text_on_hover(invite, std::string(i18n::tr("Invite People")));
        clicks.invite = invite.clicked;
    }
    return clicks;
}

// Gathers what decides the drop-down's rows. The server must be in the store, as at() throws
// otherwise; header_dropdown checks this before calling.
HeaderMenuInputs header_inputs(const Store& store, Id guild_id) {
    const auto& guild = store.guilds.at(guild_id);
    HeaderMenuInputs in;
    in.permissions = store.guild_permissions(guild_id);
    in.community = guild_has_feature(guild, "COMMUNITY");
    in.has_active_threads = !active_thread_rows(store, guild_id).empty();
    const auto settings = store.guild_settings.find(guild_id);
    // A server without stored settings counts as showing all channels; only a set flag bit turns
    // that off.
    in.show_all_channels = settings == store.guild_settings.end() || (settings->second.flags & 0x4000) == 0;
    in.hide_muted = store.hide_muted_guilds.contains(guild_id);
    // Both ids have to be known. While either is missing, the person is not treated as the owner.
    in.owner = guild.owner_id && store.me && *guild.owner_id == store.me->id;
    in.tag = header_tag(guild);
    // The settings entry depends on at least one settings page being visible to the person, not on
    // a single permission.
    in.can_open_settings = !server_settings::visible_pages(store, server_settings::TargetKind::server, guild_id).empty();
    return in;
}

// The header's drop-down while open for the shown server: closes on a
// choice, a press outside from the second pass on, Escape, another server.
void header_dropdown(const NavFrame& frame, NavPanelState& state, NavActions& actions, ImVec2 header_min,
                     ImVec2 header_max, bool real) {
    if (!state.header_menu) return;
    // The order matters: the id is read only after the check for a real server, which also ensures
    // that there is an id. A server that has left the store closes its menu too, before
    // header_inputs would look it up.
    if (!real || state.header_menu->id != *frame.guild || !frame.view.guild(*frame.guild)) {
        state.header_menu.reset();
        return;
    }
    ImVec4 rect{};
    bool tag_clicked = false;
    const HeaderMenuInputs inputs = header_inputs(frame.view.store(), *frame.guild);
    const auto chosen =
        guild_header_dropdown(frame.theme, header_min, header_max, inputs.tag, header_menu_rows(inputs), rect, tag_clicked);
    const ImVec4 rects[] = {rect};
    // A click on the tag is reported apart from the chosen row, but it closes the menu in the same
    // way. The menu is reset last, because the closing test still reads the pass it was opened in.
    if (chosen) actions.header_action = std::pair{*frame.guild, *chosen};
    if (tag_clicked) actions.server_tag = *frame.guild;
    if (menu_closes_now(chosen.has_value() || tag_clicked, state.header_menu->opened_pass, rects))
        state.header_menu.reset();
}

}  // namespace

// Runs once per pass, and its order counts: scroll memory is read first, then banner, shade and
// header are painted, then the list, whose resulting offset is compared with the remembered ones
// at the end. The header takes the top 48 points and the list gets the rest, less the bottom
// panels.
void draw_channel_column(const NavFrame& frame, NavPanelState& state, NavActions& actions, ImVec2 min, ImVec2 max) {
    const Store& store = frame.view.store();
    const ScrollKey key{frame.guild};
    const bool real = frame.guild && *frame.guild != kFavouritesGuild;
    // The reference is null for home and favourites, and also for a server the store does not
    // hold, so each later use tests it first.
    const auto guild = real ? frame.view.guild(*frame.guild) : StoreRef<Store::Guild>(nullptr, FrameStamp(store));

    std::string title;
    if (frame.guild == kFavouritesGuild)
        title = std::string(i18n::tr("Favourites"));
    else if (guild)
        title = guild->name;
    const std::optional<std::string> banner = guild ? banner_url(*guild) : std::nullopt;

    // The offset remembered for this server comes back the first time it is shown in a run.
    const float saved = saved_offset(frame, key);
    // The list is marked as shown even when there is nothing to restore, so a later visit in the
    // same run does not jump back to the saved offset. There is one restore slot, and a newly
    // shown list with a saved offset takes it over.
    if (std::ranges::find(state.first_shown, key) == state.first_shown.end()) {
        state.first_shown.push_back(key);
        if (saved > 0.5f) state.pending_restore = PendingRestore{key, saved, frame.now};
    }
    const bool restoring = state.pending_restore && state.pending_restore->key == key;

    const std::string list_id = "channel_list_" + key_text(key);
    ImGuiStorage& memory = *ImGui::GetStateStorage();
    const ImGuiID last_id = ImGui::GetID(("chan_list_scroll_y_" + key_text(key)).c_str());
    // Before the list has stored an offset of its own, the saved one is used, so the banner is
    // painted for the remembered position from the first pass instead of starting at the top.
    const float last = memory.GetFloat(last_id, saved);

    const BannerLook look = banner ? banner_look(last) : BannerLook{};
    // Banner, shade and header share the draw list, so they have to come in this order for the
    // title to end up on top.
    if (banner) paint_guild_banner(min, max, *banner, last);
    if (banner) paint_header_shade(draw_list(), min, max, look.opacity);

    const bool menu_open = state.header_menu && frame.guild && state.header_menu->id == *frame.guild;
    const HeaderClicks clicks = header(frame, min, {max.x, min.y + kHeaderHeight}, title, real,
                                       banner ? look.opacity : 0.0f, look.header_solidity, banner.has_value(), menu_open,
                                       guild ? guild_badge_kind(*guild) : kNoBadge);
    if (clicks.search) actions.open_quick_switcher = true;
    // Remembers that this click opened the menu, so the drop-down is first drawn on the next pass.
    // A click on the title of an open menu closes it instead.
    const bool opened_now = clicks.title && real && !menu_open;
    if (clicks.title && real) {
        if (menu_open)
            state.header_menu.reset();
        else
            state.header_menu = OpenMenu{*frame.guild, {min.x, min.y}, ui::context().pass()};
    }
    // The invite is for the channel being shown if it belongs to this server, else for the first
    // channel in the sidebar's order, passing over rows of other kinds. If the server has no
    // channel row, nothing is requested.
    if (clicks.invite && real) {
        std::optional<Id> target;
        if (frame.channel)
            if (const auto channel = frame.view.channel(*frame.channel); channel && channel->guild_id == frame.guild)
                target = frame.channel;
        if (!target)
            for (const auto& row : frame.view.channel_tree(*frame.guild))
                if (const auto* channel = std::get_if<SidebarRow::Channel>(&row.row)) {
                    target = channel->id;
                    break;
                }
        if (target) actions.invite_channel = target;
    }

    // The header's controls may have moved the cursor, so it is set explicitly to the header's
    // lower edge.
    ImGui::SetCursorScreenPos({min.x, min.y + kHeaderHeight});
    ui::ScrollAreaOptions options;
    options.width = max.x - min.x;
    // The list reaches 4 points below the top of the bottom panels: a column 800 high with 60 of
    // panels gives 800 - 48 - 56 = 696. A column too short for this gets 0 rather than a negative
    // height.
    options.max_height = std::max(0.0f, (max.y - min.y - kHeaderHeight) - (frame.bottom_panels - 4));
    // A restore wins over a requested scroll, which then stays in the state until the restore has
    // ended. The exchange clears the request as it is used, so it moves the list once. An offset
    // of 100 with a request of -150 stops at 0.
    if (restoring)
        options.offset_y = state.pending_restore->target;
    else if (state.list_scroll != 0)
        options.offset_y = std::max(0.0f, last + std::exchange(state.list_scroll, 0.0f));
    const ui::ScrollAreaOutput out = ui::scroll_area(list_id, options, [&] {
        if (!frame.guild) {
            ImGui::Dummy({1, 8});
            dm_home_list(frame, state, actions);
        } else if (!real) {
            ImGui::Dummy({1, 8});
            favourites_view(frame, actions);
        } else {
            ImGui::Dummy({1, 12});
            // Needs the server's record for its features, while channel_rows below is given just
            // the id and runs without the record.
            if (guild && shows_members_entry(*guild, store.guild_permissions(*frame.guild)))
                members_entry(frame, actions, banner.has_value());
            channel_rows(frame, actions, *frame.guild);
        }
        ImGui::Dummy({1, 16});
    });

    if (!opened_now) header_dropdown(frame, state, actions, min, {max.x, min.y + kHeaderHeight}, real);

    const float offset = out.offset_y;
    if (restoring) {
        // The wheel counts as the person's own scrolling only with the pointer inside the list, so
        // scrolling elsewhere is not taken for it.
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        const bool over = mouse.x >= out.inner_rect.x && mouse.x <= out.inner_rect.z && mouse.y >= out.inner_rect.y &&
                          mouse.y <= out.inner_rect.w;
        const bool scrolling = over && ImGui::GetIO().MouseWheel != 0;
        // The offset reached can fall short of the target while the list is still too short. Until
        // restore_ends is satisfied, the target is set again on each pass, and the repaint request
        // keeps passes coming without any input.
        if (restore_ends(offset, *state.pending_restore, scrolling, frame.now))
            state.pending_restore.reset();
        else
            actions.repaint_within(100ms);
    }
    // Checked after the restore may have been reset. While it is pending, the offset is not
    // reported, because a position cut short by an unfinished list would replace the saved one.
    const bool pending_here = state.pending_restore && state.pending_restore->key == key;
    if (std::fabs(offset - saved) > 0.5f && !pending_here) actions.remember_scroll = std::pair{key, offset};
    // Changes of up to half a point are ignored. A larger one is stored for the next pass, and
    // with a banner that pass is requested at once, since banner and header were painted for the
    // old offset.
    if (std::fabs(offset - last) > 0.5f) {
        memory.SetFloat(last_id, offset);
        if (banner) actions.repaint_within(0ms);
    }
}

}  // namespace kestrava::nav
