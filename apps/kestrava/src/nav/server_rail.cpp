/*
 * Draws the vertical server rail for one frame and turns clicks, menus and drags on it into
 * requests in NavActions. draw_server_rail fills a RailBody and runs its draw() inside a scroll
 * area; while the tiles are laid out they record their rectangles, their mention spans, a possible
 * drag start and a folder to toggle. Those records are used once the scroll area has returned:
 * first the pills that point to mentions out of view, then the drag step, then the new scroll
 * position, then the folder toggle. What must outlast the frame lives in NavPanelState: the
 * running drag, the open folders and the pending scroll jump.
 */
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "nav/hover_card.hpp"
#include "nav/paint.hpp"
#include "nav/panels.hpp"
#include "nav/channel_drag.hpp"
#include "nav/dm_list_model.hpp"
#include "nav/rail_model.hpp"
#include "nav/tiles.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/keys.hpp"
#include "ui/text.hpp"
#include "ui/person.hpp"
#include "ui/scroll_area.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::nav {

namespace {

// The Read All label keeps this far from the rail's edges.
constexpr float kReadAllInset = 4;

// Working state for a single frame, filled while the tiles are drawn and read afterwards. It is an
// aggregate that draw_server_rail initialises by position, so adding or reordering fields means
// changing that initialiser too.
struct RailBody {
    const NavFrame& frame;
    NavPanelState& state;
    NavActions& actions;
    // Keyed by the raw guild id. A guild without an entry counts as read, with no mentions.
    std::unordered_map<std::uint64_t, RailBadge> badges;
    // Vertical screen spans of the server tiles and closed folders that carry mentions; they
    // decide whether a pill shows above or below. Direct message and favourites tiles are not
    // recorded.
    std::vector<TileSpan> mention_tiles;
    // Set on a click and applied after drawing, so the set of open folders stays unchanged while
    // the entries are being walked.
    std::optional<std::uint64_t> toggle_folder;
    std::vector<RailDropTarget> targets;
    std::vector<FolderTarget> folder_targets;
    std::optional<RailDrag> drag_start;

    // True only for a drag already stored in the panel state. One that starts during this frame's
    // drawing sits in drag_start and does not count until the drawing is over.
    bool dragging() const { return state.rail_drag.has_value(); }
    // The dark card with its arrow beside a hovered tile (none while dragging).
    void tooltip(const ui::Response& tile, const std::string& text) {
        if (!dragging()) rail_tooltip(tile, frame.theme, text, {}, std::nullopt);
    }
    // Records a drag once the held tile's pointer has moved far enough from where the left button
    // went down, so a plain click stays a click. The first tile to record one wins for the frame.
    void drag_source(const ui::Response& tile, RailDragKind kind, std::uint64_t id) {
        const ImGuiIO& io = ImGui::GetIO();
        if (tile.held && !drag_start &&
            drag_moved(io.MouseClickedPos[0].x, io.MouseClickedPos[0].y, io.MousePos.x, io.MousePos.y))
            drag_start = RailDrag{kind, id};
    }
    static Rect4 rect(const ui::Response& r) { return {r.min.x, r.min.y, r.max.x, r.max.y}; }

    const Store& store() const { return frame.view.store(); }

    void secondary(const ui::Response& tile, std::optional<MenuRequest>& slot, Id id) {
        if (tile.secondary_clicked) slot = MenuRequest{id, ImGui::GetIO().MousePos};
    }

    // Stops at the first channel with someone in it. A channel may have an entry whose user set is
    // empty, so finding the entry is not enough.
    bool guild_has_voice(const Store::Guild& guild) const {
        for (const Id channel : guild.channel_ids) {
            const auto found = store().voice_channel_users.find(channel);
            if (found != store().voice_channel_users.end() && !found->second.empty()) return true;
        }
        return false;
    }

    // Selected when no guild is chosen; a click accordingly requests an empty guild id.
    void home_tile() {
        const ui::Response tile = rail_item(frame.theme, {.icon_url = std::nullopt,
                                                          .label = std::string(kHomeMarker),
                                                          .mentions = home_badge_count(store()),
                                                          .selected = !frame.guild});
        tooltip(tile, std::string(i18n::tr("Direct Messages")));
        if (tile.clicked) actions.select_guild = std::optional<Id>{};
    }

    // Adds a tile for each private channel that has mentions and can be resolved. A click must
    // clear the guild as well as pick the channel, because the conversation belongs to no guild.
    void dm_mention_tiles() {
        if (store().read_states.empty()) return;
        for (const Id id : frame.view.private_channels()) {
            const std::uint32_t mentions = store().read_state_mentions(id);
            if (mentions == 0) continue;
            const auto channel = frame.view.channel(id);
            if (!channel) continue;
            // A group shows its own icon or name, never the face of one of its members.
            const std::string title = store().channel_title(*channel);
            const ui::Response tile = rail_item(frame.theme, {.icon_url = conversation_image_url(store(), *channel, 96),
                                                              .label = ui::acronym(title),
                                                              .mentions = mentions});
            tooltip(tile, title);
            if (tile.clicked) {
                actions.select_guild = std::optional<Id>{};
                actions.select_channel = id;
            }
            secondary(tile, actions.dm_menu, id);
        }
    }

    void favourites_tile() {
        // The nav:: prefix is required: inside this struct the bare name finds the member
        // function, which hides the free one.
        const auto tile_state = nav::favourites_tile(store());
        if (!tile_state) return;
        RailItem item;
        item.label = "\uE735";
        item.mentions = tile_state->mentions;
        item.selected = frame.guild == kFavouritesGuild;
        item.unread = tile_state->unread;
        const ui::Response tile = rail_item(frame.theme, item);
        tooltip(tile, std::string(i18n::tr("Favourites")));
        if (tile.clicked) actions.select_guild = std::optional<Id>{kFavouritesGuild};
    }

    void separator() {
        // The line lies at the top of the 9-high slot, and the rest of the slot serves as the gap
        // before the first entry.
        const ui::Response slot = ui::allocate({kTileWidth, 9}, ui::Sense::hover);
        const float cx = slot.center().x;
        ImGui::GetWindowDrawList()->AddLine({cx - 16, slot.min.y + 0.5f}, {cx + 16, slot.min.y + 0.5f},
                                            col(frame.theme.border), 1);
    }

    // "Read All" in place of the separator: marks every unread, unmuted server
    // read. A label wider than the rail breaks between its words onto a second
    // row, and one still too wide ends in "…".
    void read_all_button() {
        ui::LayoutJob job = ui::LayoutJob::simple(std::string(i18n::tr("Read All")), ui::family_font("medium", 12),
                                                  frame.theme.text_muted, kTileWidth - 2 * kReadAllInset);
        job.wrap.max_rows = 2;
        job.halign = 1;
        const ui::GalleyPtr label = ui::layout_job(std::move(job));
        const ImVec2 size = ui::galley_size(*label);
        // The height follows the label but never drops below 22: a text 14 high gives 22, and one
        // 28 high gives 36.
        const ui::Response slot = ui::allocate({kTileWidth, std::max(22.0f, size.y + 8)}, ui::Sense::click);
        ui::pointing_hand_on_hover(slot);
        ui::tooltip_text_on_hover(slot, std::string(i18n::tr("Mark all servers as read")));
        // Centred rows lie around x 0 of the galley; its rectangle says how far each side.
        const ImVec2 at{slot.center().x - (label->rect.min.x + label->rect.max.x) / 2, slot.center().y - size.y / 2};
        ui::paint_galley_in(*ImGui::GetWindowDrawList(), at, label,
                            slot.hovered ? frame.theme.header_primary : frame.theme.text_muted);
        if (slot.clicked) actions.mark_all_read = true;
        ImGui::Dummy({kTileWidth, 4});
    }

    void note_mentions(const ui::Response& tile, std::uint32_t mentions) {
        if (mentions > 0) mention_tiles.push_back({tile.min.y, tile.max.y});
    }

    // Draws one server, at the top level or inside an open folder, and registers it as drop
    // target, drag source and mention span. An id the view cannot resolve leaves no tile and no
    // target.
    void server_tile(Id guild_id) {
        const auto guild = frame.view.guild(guild_id);
        if (!guild) return;
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // Tiles far from the visible part skip the icon address, unread and voice lookups.
        // Mentions are looked up regardless, since the pills depend on tiles that are scrolled out
        // of view. The cursor has to be read before rail_item moves it.
        const bool near = slot_near_clip(at);
        const auto badge = badges.find(guild_id.get());
        RailItem item;
        item.label = ui::acronym(guild->name);
        item.mentions = badge == badges.end() ? 0 : badge->second.mentions;
        item.selected = frame.guild == guild_id;
        if (near) {
            // The icon is requested for the real pixel density: at 2 pixels per point,
            // cdn_icon_size is given 80.
            if (guild->icon)
                item.icon_url = guild_icon_url(guild_id, *guild->icon, cdn_icon_size(frame.pixels_per_point * 40));
            item.unread = badge != badges.end() && badge->second.unread;
            item.voice = guild_has_voice(*guild);
        }
        const ui::Response tile = rail_item(frame.theme, item);
        targets.push_back({rect(tile), RailDropTarget::Kind::server, guild_id.get(), 0});
        drag_source(tile, RailDragKind::server, guild_id.get());
        // Calls rail_tooltip directly because this card also lists voice rows and, if the plugin
        // is on, member counts. Both are gathered for the hovered tile alone.
        if (tile.hovered && !dragging()) {
            const auto rows = voice_rows(store(), guild_id);
            const auto counts =
                frame.plugins.member_count_tooltip ? guild_member_counts(store(), guild_id) : std::nullopt;
            rail_tooltip(tile, frame.theme, guild->name, rows, counts);
        }
        if (tile.clicked) actions.select_guild = std::optional<Id>{guild_id};
        secondary(tile, actions.guild_menu, guild_id);
        note_mentions(tile, item.mentions);
    }

    // Sums over all guilds of the folder, so badges of 2, none and 3 mentions give 5.
    std::uint32_t mention_total(const RailEntry& entry) const {
        std::uint32_t total = 0;
        for (const Id id : entry.guild_ids)
            if (const auto badge = badges.find(id.get()); badge != badges.end()) total += badge->second.mentions;
        return total;
    }

    // Draws a folder either open, as a header with its servers below on a tinted backdrop, or
    // closed, as one tile. The entry must have a folder id, which draw() checks, and the open form
    // needs at least one guild because it reads the first one.
    void folder(const RailEntry& entry) {
        const Color32 colour = entry.colour ? opaque_rgb(*entry.colour) : frame.theme.accent;
        const std::string name = entry.name ? *entry.name : std::string(i18n::tr("Server Folder"));
        const std::uint64_t id = *entry.folder_id;
        if (state.open_folders.contains(id)) {
            auto& list = *ImGui::GetWindowDrawList();
            // The backdrop's height is known only after the servers are drawn, yet it must lie
            // beneath them. The content therefore goes to channel 1 and the backdrop later to
            // channel 0, which the merge puts first. ImGui does not support nested splits on one
            // draw list, so server_tile must not split this one itself.
            list.ChannelsSplit(2);
            list.ChannelsSetCurrent(1);
            const ui::Response header = ui::allocate({kTileWidth, kTileHeight}, ui::Sense::click);
            text_at(list, {header.center().x, header.min.y + 20}, ui::Align2::center_center(), "\uE8B7", "icons", 22,
                    colour);
            tooltip(header, name);
            if (header.clicked) toggle_folder = id;
            targets.push_back({rect(header), RailDropTarget::Kind::open_folder_header, id, entry.guild_ids.front().get()});
            drag_source(header, RailDragKind::folder, id);
            for (const Id guild : entry.guild_ids) server_tile(guild);
            // This is the lower edge of the last ImGui item submitted, so no other item may come
            // between the loop and this line.
            const float bottom = ImGui::GetItemRectMax().y;
            const float cx = header.center().x;
            // The first rectangle covers the header and all its servers at full width. The second
            // matches the backdrop: 48 wide and moved up by 4, so a folder from 100 to 250 gives
            // 96 to 246.
            folder_targets.push_back({{header.min.x, header.min.y, header.max.x, bottom},
                                      {cx - 24, header.min.y - 4, cx + 24, bottom - 4}, id});
            list.ChannelsSetCurrent(0);
            list.AddRectFilled({cx - 24, header.min.y - 4}, {cx + 24, bottom - 4}, col(at_factor(colour, 0.18f)), 16);
            // Has to run before leaving this branch, or later drawing would keep going to the
            // split channels.
            list.ChannelsMerge();
            return;
        }
        const ImVec2 at = ImGui::GetCursorScreenPos();
        std::vector<MiniIcon> icons;
        bool unread = false;
        // Out of view, the icons stay empty and unread stays false; the mention total below is
        // still computed for the pills.
        if (slot_near_clip(at)) {
            const std::uint32_t mini = cdn_icon_size(frame.pixels_per_point * 15);
            for (const Id guild_id : entry.guild_ids) {
                const auto guild = frame.view.guild(guild_id);
                if (!guild) continue;
                // Caps the preview at four icons without ending the loop, so a fifth server can
                // still mark the folder unread.
                if (icons.size() < 4)
                    icons.push_back({guild->icon ? std::optional(guild_icon_url(guild_id, *guild->icon, mini))
                                                 : std::nullopt,
                                     guild->name});
                const auto badge = badges.find(guild_id.get());
                unread = unread || (badge != badges.end() && badge->second.unread);
            }
        }
        const std::uint32_t mentions = mention_total(entry);
        const ui::Response tile =
            folder_tile(frame.theme, colour, icons, unread, mentions, frame.pixels_per_point);
        tooltip(tile, name);
        if (tile.clicked) toggle_folder = id;
        targets.push_back({rect(tile), RailDropTarget::Kind::closed_folder, id, 0});
        folder_targets.push_back({rect(tile), {tile.center().x - 20, tile.min.y, tile.center().x + 20, tile.min.y + 40}, id});
        drag_source(tile, RailDragKind::folder, id);
        note_mentions(tile, mentions);
    }

    // Lays the rail out from top to bottom. Item spacing is zero, so the gaps come from the tiles'
    // own heights and the Dummy items.
    void draw() {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        home_tile();
        dm_mention_tiles();
        favourites_tile();
        if (frame.plugins.read_all_button) read_all_button();
        else separator();
        const auto known = [&](Id id) { return store().guilds.contains(id); };
        for (const auto& entry :
             rail_entries(store().guild_ids, store().folders, known)) {
            // An entry without a folder id holds servers that stand directly on the rail.
            if (entry.folder_id)
                folder(entry);
            else
                for (const Id id : entry.guild_ids) server_tile(id);
        }
        const ui::Response add = add_server_button(frame.theme);
        tooltip(add, std::string(i18n::tr("Add a Server")));
        if (add.clicked) actions.open_add_server = true;
        ImGui::Dummy({kTileWidth, 24});
        ImGui::PopStyleVar();
    }
};

// Paints the dragged item in a 40 by 40 box centred on the pointer. The foreground draw list keeps
// it above the windows and outside the rail's clipping.
void paint_ghost(const NavFrame& frame, const RailDrag& drag, ImVec2 pointer) {
    const Store& store = frame.view.store();
    auto& list = *ImGui::GetForegroundDrawList();
    const ImVec2 min{pointer.x - 20, pointer.y - 20}, max{pointer.x + 20, pointer.y + 20};
    const auto faded = [](Color32 c) { return at_factor(c, 0.8f); };
    if (drag.kind == RailDragKind::folder) {
        // A folder that is not found, or has no colour of its own, takes the accent colour.
        const auto folder = std::ranges::find_if(store.folders, [&](const auto& f) { return f.id == drag.id; });
        const Color32 colour = folder != store.folders.end() && folder->color ? opaque_rgb(*folder->color)
                                                                              : frame.theme.accent;
        fill_outline(list, min, max, faded(at_factor(colour, 0.4f)));
        text_at(list, pointer, ui::Align2::center_center(), "\uE8B7", "icons", 22, faded(colour));
        return;
    }
    const auto guild = frame.view.guild(Id(drag.id));
    if (!guild) return;
    // paint_rail_icon reports whether it drew anything. If it did not, or the server has no icon,
    // the acronym on an accent tile takes its place.
    const bool painted =
        guild->icon && ui::paint_rail_icon(list, min, max,
                                           guild_icon_url(guild->id, *guild->icon,
                                                          cdn_icon_size(frame.pixels_per_point * 40)));
    if (painted) return;
    fill_outline(list, min, max, faded(frame.theme.accent));
    text_at(list, pointer, ui::Align2::center_center(), ui::acronym(guild->name), "medium", 16, faded(Color32::white()));
}

// Shows where a release would put the item: a frame around the target for a drop into a folder, or
// a bar 40 wide and 4 high next to it. With the target from 100 to 140, the bar spans 94 to 98 for
// "before" and 142 to 146 for "after". Other positions draw nothing.
void paint_indicator(const style::Theme& theme, const RailDrop& drop) {
    auto& list = *ImGui::GetForegroundDrawList();
    const Rect4& r = drop.indicator;
    const float c = r.centre_x();
    switch (drop.position) {
    case DropPosition::into_folder:
        list.AddRect({r.left - 4, r.top - 4}, {r.right + 4, r.bottom + 4}, col(theme.accent), 16, 0, 2);
        break;
    case DropPosition::before_folder:
    case DropPosition::before_server:
        list.AddRectFilled({c - 20, r.top - 6}, {c + 20, r.top - 2}, col(theme.accent), 2);
        break;
    case DropPosition::after_folder:
    case DropPosition::after_server:
        list.AddRectFilled({c - 20, r.bottom + 2}, {c + 20, r.bottom + 6}, col(theme.accent), 2);
        break;
    default: break;
    }
}

// A drag under way: the ghost, the indicator, the drop on release; returns
// the rail's scroll near its ends.
float rail_drag_step(const NavFrame& frame, NavPanelState& state, NavActions& actions,
                     std::span<const RailDropTarget> targets, std::span<const FolderTarget> folders, Rect4 inner) {
    // A copy, because the state is reset below while the drag's details are still needed for the
    // move. The caller must make sure a drag is present.
    const RailDrag drag = *state.rail_drag;
    const Store& store = frame.view.store();
    // The server or folder can disappear from the store while it is being dragged.
    const bool exists = drag.kind == RailDragKind::server
                            ? store.guilds.contains(Id(drag.id))
                            : std::ranges::any_of(store.folders, [&](const auto& f) { return f.id == drag.id; });
    const ImGuiIO& io = ImGui::GetIO();
    // Cancels the drag without requesting a move.
    if (!exists || !ImGui::IsMousePosValid(&io.MousePos) ||
        ui::escape_pressed()) {
        state.rail_drag.reset();
        return 0;
    }
    // Asks for another frame at once, so that the ghost and the edge scrolling keep going while
    // the pointer rests.
    actions.repaint_within(std::chrono::milliseconds(0));
    // Worked out before the buttons are checked, so the frame of the release still has a drop for
    // its own pointer position.
    const auto drop = rail_drop(drag, targets, folders, inner, io.MousePos.x, io.MousePos.y);
    paint_ghost(frame, drag, io.MousePos);
    if (drop) paint_indicator(frame.theme, *drop);
    // Any of the three buttons keeps the drag alive; it ends once all of them are up.
    const bool down = io.MouseDown[0] || io.MouseDown[1] || io.MouseDown[2];
    if (down) {
        // Edge scrolling allows the pointer to stray 24 to either side: for a rail from 0 to 72, x
        // may run from -24 to 96.
        const bool beside = io.MousePos.x >= inner.left - 24 && io.MousePos.x <= inner.right + 24;
        return beside ? rail_drag_autoscroll(io.MousePos.y, inner.top, inner.bottom) : 0;
    }
    state.rail_drag.reset();
    if (drop && drop->position != DropPosition::nowhere) actions.rail_move = std::pair{drag, *drop};
    return 0;
}

// Draws a pill 56 wide and 24 high at a fixed screen position. The two directions need different
// ids because both can show in one frame. clicked is overwritten on each call, so the caller must
// read it before drawing the other pill.
void new_pill(const style::Theme& theme, bool upper, float left, float top, bool& clicked) {
    const ImVec2 min{left + 8, top}, max{left + 64, top + 24};
    const ui::Response pill = ui::interact(min, max, ImGui::GetID(upper ? "rail_new_pill_up" : "rail_new_pill_down"),
                                           ui::Sense::click);
    ui::pointing_hand_on_hover(pill);
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled({min.x - 2, min.y + 2}, {max.x + 2, max.y + 6}, IM_COL32(0, 0, 0, 0x1a), 14);
    list.AddRectFilled(min, max, col(kBadgeRed), 12);
    list.AddRect(min, max, col(theme.border), 12);
    // The \x04 is gettext's separator between a message's context and its text; what stands before
    // it is a hint for translators.
    const std::string_view label = i18n::tr_contextual(
        i18n::marked("the server list's pill pointing to servers with unread messages out of view\x04" "NEW"));
    text_at(list, {(min.x + max.x) / 2, (min.y + max.y) / 2}, ui::Align2::center_center(), label, "bold", 12,
            Color32::white());
    clicked = pill.clicked;
}

}  // namespace

// Draws the rail between min and max. The pills and the drag step come after the scroll area
// because they need the complete tile lists and its final inner rectangle.
void draw_server_rail(const NavFrame& frame, NavPanelState& state, NavActions& actions, ImVec2 min, ImVec2 max) {
    RailBody body{frame, state, actions, {}, {}, {}, {}, {}, {}};
    for (const auto& badge : frame.view.rail_badges()) body.badges.emplace(badge.guild_id.get(), badge);

    ImGui::SetCursorScreenPos(min);
    ui::ScrollAreaOptions options;
    options.width = kRailWidth;
    // Leaves room for the bottom panels: a height of 800 with panels of 60 gives 748. The lower
    // bound of 0 covers a window shorter than the panels.
    options.max_height = std::max(0.0f, (max.y - min.y) - (frame.bottom_panels + 8 - 16));
    // Takes the pending jump and clears it, so it applies for one frame; left in place, it would
    // pin the scroll position.
    options.offset_y = std::exchange(state.rail_jump, std::nullopt);
    // The rail scrolls without a visible bar.
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, 1);
    // Four colours are pushed here, and the PopStyleColor count below must match.
    for (const auto part : {ImGuiCol_ScrollbarBg, ImGuiCol_ScrollbarGrab, ImGuiCol_ScrollbarGrabHovered,
                            ImGuiCol_ScrollbarGrabActive})
        ImGui::PushStyleColor(part, IM_COL32(0, 0, 0, 0));
    const ui::ScrollAreaOutput out = ui::scroll_area("server_rail", options, [&] { body.draw(); });
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar();

    const float inner_top = out.inner_rect.y, inner_bottom = out.inner_rect.w;
    const NewPills pills = new_pills(body.mention_tiles, inner_top, inner_bottom);
    std::optional<float> scroll;
    bool clicked = false;
    // The upper pill starts 8 below the rail's top edge.
    if (pills.above) {
        new_pill(frame.theme, true, out.inner_rect.x, inner_top + 8, clicked);
        if (clicked) scroll = new_pill_scroll(*pills.above, inner_top, inner_bottom);
    }
    // Starting 48 above the bottom edge, the 24-high pill leaves 24 free beneath it.
    if (pills.below) {
        new_pill(frame.theme, false, out.inner_rect.x, inner_bottom - 48, clicked);
        if (clicked) scroll = new_pill_scroll(*pills.below, inner_top, inner_bottom);
    }
    // A drag in progress is never replaced. A new one is taken over here and gets its first step
    // in this same frame.
    if (!state.rail_drag && body.drag_start) state.rail_drag = body.drag_start;
    if (state.rail_drag) {
        const Rect4 inner{out.inner_rect.x, inner_top, out.inner_rect.z, inner_bottom};
        const float drag_scroll = rail_drag_step(frame, state, actions, body.targets, body.folder_targets, inner);
        if (drag_scroll != 0) scroll = scroll.value_or(0) + drag_scroll;
    }
    // Stored for the next frame, which passes it to the scroll area. An offset of 300 plus a
    // scroll of 500 with a maximum of 600 gives 600. The inner max keeps the upper bound from
    // falling below 0, which std::clamp requires.
    if (scroll) state.rail_jump = std::clamp(out.offset_y + *scroll, 0.0f, std::max(0.0f, out.max_offset_y));

    if (body.toggle_folder) toggle_folder(state.open_folders, *body.toggle_folder, state.account_dir);
}

}  // namespace kestrava::nav
