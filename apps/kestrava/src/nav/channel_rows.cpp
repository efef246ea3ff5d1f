/*
 * Draws a guild's channel list with Dear ImGui and records what the user did to it. channel_rows
 * walks the channel tree from top to bottom through one Rows object, which measures each row,
 * draws those that meet the visible part and adds up the height of the others. The drawing methods
 * carry out no command themselves: clicks, drags, menus and previews are written into NavActions
 * for the caller to act on. The running position in Rows needs drawn() before the first visit and
 * flush() after the last, or rows land in the wrong place and the list loses height.
 */
#include "nav/channel_rows.hpp"

#include <algorithm>
#include <string>

#include <imgui/imgui.h>

#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "nav/list_row.hpp"
#include "nav/paint.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/response.hpp"
#include "ui/tooltip.hpp"
#include "store/store.hpp"

namespace kestrava::nav {

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kCreateInvite = 0x1;
// The 16 of blank space and the 24 of header that category_row allocates. Both places have to
// agree, or the list would shift whenever a category moves in or out of the visible part.
constexpr float kCategoryHeight = 16 + 24;
constexpr Color32 kSpeakingRing{76, 181, 155, 255};

// The NSFW tag of an age-restricted channel, from `left` in the row's free room.
void paint_nsfw_tag(ImDrawList& list, const style::Theme& theme, float left, float cy) {
    // The tag is 34 wide, from 4 to 38 past `left`. With the 2 left over it fills the 40 that
    // channel_row reserves for it in extra_width and then steps over.
    list.AddRectFilled({left + 4, cy - 8}, {left + 38, cy + 8}, col(at_factor(theme.danger, 0.2f)), 4);
    text_at(list, {left + 21, cy}, ui::Align2::center_center(), i18n::tr("NSFW"), "bold", 9.5f, theme.danger);
}

// Lives for one channel_rows call and holds references to the frame, the actions and the store, so
// it must not outlive them. It also carries the state that passes from row to row: the position in
// the list and the typing time that decides the next repaint.
struct Rows {
    const NavFrame& frame;
    NavActions& actions;
    Id guild;
    const Store& store;
    bool can_manage = false;
    bool can_invite = false;
    // Empty when the store cannot give the user's guild permissions; channel_row passes that on
    // separately from the permissions of the channel.
    std::optional<std::uint64_t> my_permissions;
    float row_height = 0, person_height = 0;
    float clip_top = 0, clip_bottom = 0;
    // cursor_y is where ImGui's cursor stood after the last drawn row, and `skipped` is the height
    // passed over since then that ImGui has not been told about. Their sum is the true top of the
    // next row.
    float cursor_y = 0, skipped = 0;
    std::chrono::steady_clock::duration typing_left = kTypingLifetime;
    bool typing_shown = false;

    ImDrawList& list() const { return *ImGui::GetWindowDrawList(); }
    const style::Theme& theme() const { return frame.theme; }

    bool collapsed(std::optional<Id> category) const {
        return category && std::ranges::find(frame.collapsed, *category) != frame.collapsed.end();
    }
    RowFacts facts(Id id) const {
        return {.unread = store.channel_unread(id),
                .selected = frame.channel == id,
                .mentions = store.read_state_mentions(id)};
    }
    // The height a row takes in the list; none when a collapsed category
    // hides it (facts cost look-ups, so only rows under one pay them).
    float height_of(const SidebarRow& row) const {
        // A category header keeps its height even when collapsed, as it is the row that opens the
        // category again.
        if (std::holds_alternative<SidebarRow::Category>(row.row)) return kCategoryHeight;
        if (const auto* channel = std::get_if<SidebarRow::Channel>(&row.row)) {
            if (hidden(channel->id, channel->category)) return 0;
            // Participants have no rows of their own in the tree; channel_row draws them below the
            // channel, so their height belongs to it. With rows of 34, people of 30 and three
            // people present, the channel takes 34 + 90 = 124.
            const std::size_t present = is_voice_like(channel->channel_type) ? participant_count(channel->id) : 0;
            return row_height + static_cast<float>(present) * person_height;
        }
        const auto& thread = std::get<SidebarRow::Thread>(row.row);
        return hidden(thread.id, thread.category) ? 0 : row_height;
    }
    bool hidden(Id id, std::optional<Id> category) const {
        // Being under a collapsed category is not enough to hide a row: shown_under_category can
        // keep it, judging by its unread state, mentions and whether it is the open channel.
        return collapsed(category) && !shown_under_category(category, frame.collapsed, facts(id));
    }
    // Where the next row would start, counting the rows skipped so far.
    float next_top() const { return cursor_y + skipped; }
    void skip(float height) { skipped += height; }
    void flush() {
        // One blank item stands in for the whole run: three skipped rows of 34 become one of 102.
        // Without it the next drawn row would sit too high, and the scroll range would shrink. The
        // reset keeps the height from being counted twice.
        if (skipped > 0) ImGui::Dummy({1, skipped});
        skipped = 0;
    }
    // Takes the cursor's place: before the first row and after each drawn one.
    void drawn() { cursor_y = ImGui::GetCursorScreenPos().y; }

    // Reads just the size, as height_of asks for it even for rows that are not drawn. It has to
    // match the length of participants(), or the measured and the drawn height would part.
    std::size_t participant_count(Id channel) const {
        const auto found = store.voice_channel_users.find(channel);
        return found == store.voice_channel_users.end() ? 0 : found->second.size();
    }
    std::vector<Id> participants(Id channel) const {
        const auto found = store.voice_channel_users.find(channel);
        if (found == store.voice_channel_users.end()) return {};
        // A copy, because the sort works in place and the store's own order has to stay as it is.
        std::vector<Id> users = found->second;
        sort_participants_streaming_first(users, [&](Id user) { return store.voice_flags(channel, user).self_stream; });
        return users;
    }

    // A drop target, and the drag source once the press has moved far enough.
    void drag_row(const ui::Response& row, Id id, bool category) {
        // Registered only while a row is drawn, so rows outside the visible part are no drop
        // targets. The rectangle is in screen coordinates.
        actions.drop_targets.push_back({row.min.x, row.min.y, row.max.x, row.max.y, id, category});
        const ImGuiIO& io = ImGui::GetIO();
        // The distance is measured from where the left button went down, so a slight movement
        // during a click starts no drag. A source that is already set is kept.
        if (row.held && !actions.drag_source &&
            drag_moved(io.MouseClickedPos[0].x, io.MouseClickedPos[0].y, io.MousePos.x, io.MousePos.y))
            actions.drag_source = id;
    }
    // Only rows meeting the visible part are laid out; the others only take
    // their height.
    void visit(const SidebarRow& row) {
        const float height = height_of(row);
        if (height <= 0) return;
        const float top = next_top();
        // A row that only touches an edge counts as outside. With the visible part from 100 to
        // 500, a row from 66 to 100 is skipped and one from 90 to 124 is drawn.
        if (top + height <= clip_top || top >= clip_bottom) return skip(height);
        // The order matters: flush() moves ImGui's cursor down to the row's place, draw() lays it
        // out there, and drawn() takes the new cursor as the base for the rows after it.
        flush();
        draw(row);
        drawn();
    }
    void draw(const SidebarRow& row);
    void category_row(const SidebarRow::Category& category);
    void channel_row(const SidebarRow::Channel& item);
    void thread_row(const SidebarRow::Thread& item);
    void participant_row(Id channel, Id user);
    std::string typing_for(Id channel, bool muted, bool open);
};

void Rows::draw(const SidebarRow& row) {
    if (const auto* category = std::get_if<SidebarRow::Category>(&row.row))
        category_row(*category);
    else if (const auto* channel = std::get_if<SidebarRow::Channel>(&row.row))
        channel_row(*channel);
    else
        thread_row(std::get<SidebarRow::Thread>(row.row));
}

void Rows::category_row(const SidebarRow::Category& category) {
    // The gap above the header is a separate item, so clicks and drags do not react to it.
    ImGui::Dummy({1, 16});
    const ui::Response row = ui::allocate({ui::available_width(), 24}, ui::Sense::click);
    ui::pointing_hand_on_hover(row);
    const float cy = row.center().y;
    Color32 colour = row.hovered ? theme().interactive_hover : theme().interactive_normal;
    if (store.muted_channels.contains(category.id))
        colour = at_factor(row.hovered ? theme().interactive_hover : theme().text_muted, 0.5f);
    const ImVec4 title = ui::paint_text_with_emoji(list(), category.title, ui::family_font("medium", 14), colour,
                                                   row.min.x + 16, cy);
    // The arrow follows the title but stays at least 36 from the right edge, so a long title
    // cannot push it over the plus button centred at 25.
    text_at(list(), {std::min(title.z + 10, row.max.x - 36), cy + 1}, ui::Align2::center_center(),
            collapsed(category.id) ? "\uE76C" : "\uE70D", "icons", 8, colour);
    // A click on the plus may be reported by the row beneath it too. The flag keeps that click
    // from also toggling the category.
    bool create = false;
    if (can_manage) {
        const ImVec2 c{row.max.x - 25, cy};
        // The plus lies within the row, so the row has to give way before the button is submitted;
        // otherwise it would keep the hover and the click for itself.
        ui::allow_overlap(row);
        const ui::Response plus = ui::interact({c.x - 9, c.y - 9}, {c.x + 9, c.y + 9},
                                               keyed_id("cat_plus", category.id.get()), ui::Sense::click);
        ui::allow_overlap(plus);  // held, it keeps the row hovered
        ui::pointing_hand_on_hover(plus);
        text_at(list(), c, ui::Align2::center_center(), "\uE710", "icons", 12,
                plus.hovered ? theme().header_primary : theme().interactive_normal);
        ui::tooltip_text_on_hover(plus, std::string(i18n::tr("Create Channel")));
        if (plus.clicked) {
            actions.create_channel_in = category.id;
            create = true;
        }
    }
    if (can_manage) drag_row(row, category.id, true);
    if (row.clicked && !create) actions.toggle_category = category.id;
    if (row.secondary_clicked) actions.channel_menu = MenuRequest{category.id, ImGui::GetIO().MousePos};
}

// Returns the tooltip text for the typing dots, and an empty string when the row shows none. A
// channel that is both muted and open needs both plugin options on, since either one missing is
// enough to leave early.
std::string Rows::typing_for(Id channel, bool muted, bool open) {
    const auto& plugins = frame.plugins;
    if (!plugins.typing_dots || (muted && !plugins.typing_dots_when_muted) ||
        (open && !plugins.typing_dots_in_open_channel))
        return {};
    const auto entries = store.typing.find(channel);
    if (entries == store.typing.end() || entries->second.empty()) return {};
    const auto blocked = [&](Id user) {
        const auto relationship = store.relationships.find(user);
        return relationship != store.relationships.end() &&
               relationship->second.type == discord::model::RelationshipType::blocked;
    };
    const auto names = typing_names(entries->second, store.my_id(), blocked, frame.now, typing_left);
    // Set only when a name is left after typing_names has been given the user's own id and the
    // blocked check. This is what makes channel_rows ask for a later repaint, so typing in rows
    // that are not drawn asks for none.
    if (!names.empty()) typing_shown = true;
    return typing_text(names);
}

// Works out the extra widths, the button count and the participant count first, because list_row
// has to know them when it lays out the title. The buttons, the tag and the dots are then painted
// over the finished row, and the people in a voice channel follow below it.
void Rows::channel_row(const SidebarRow::Channel& item) {
    const bool voice = is_voice_like(item.channel_type);
    const RowFacts look_facts = facts(item.id);
    const std::vector<Id> people = voice ? participants(item.id) : std::vector<Id>{};

    // The view may not hold the channel. The row is still drawn from the tree item, but without
    // the lock, the participant count and the NSFW tag.
    const auto channel = frame.view.channel(item.id);
    const bool locked = channel && store.is_private_channel(*channel);
    const bool muted = store.is_channel_muted(item.id);
    ListRowExtras extras;
    if (voice && channel) {
        const auto permissions = my_permissions ? store.channel_permissions(*channel, *my_permissions) : std::nullopt;
        // Whether the guild permissions are known is passed along separately, since an empty
        // `permissions` alone could mean either that they are missing or that the channel look-up
        // gave nothing.
        extras.show_count = shows_participant_count(channel->user_limit, my_permissions.has_value(), permissions);
        extras.count = people.size();
        extras.limit = channel->user_limit;
    }
    const bool nsfw_tag = frame.plugins.nsfw_tag && channel && channel->nsfw;
    if (nsfw_tag) extras.extra_width += 40;
    const std::string typing = voice ? std::string() : typing_for(item.id, muted, look_facts.selected);
    // Room for the three dots, which span 16.4: centres 12 apart plus a radius of 2.2 on each
    // side. With the NSFW tag as well, the row reserves 62.
    if (!typing.empty()) extras.extra_width += 22;
    extras.button_count = static_cast<std::uint8_t>((can_invite ? 1 : 0) + (can_manage ? 1 : 0));
    const ListRowLook look{look_facts.selected, look_facts.unread, muted, look_facts.mentions};
    const ListRowOutcome out =
        list_row(theme(), row_height, look, channel_glyph(item.channel_type, locked), item.title, extras);
    const ui::Response& row = out.response;

    bool invite = false, edit = false;
    if (extras.button_count > 0 && (row.hovered || look.selected)) {
        ui::allow_overlap(row);
        float x = row.max.x - 24;
        // Buttons are placed from the right edge inwards, and only an allowed one uses up a place.
        // With the row ending at 240 the gear sits at 216 and the invite at 196; without the gear
        // the invite moves to 216.
        const auto button = [&](bool allowed, int which, std::string_view glyph, std::string_view tip) {
            if (!allowed) return false;
            const ImVec2 c{x, row.center().y};
            x -= 20;
            // Keyed by the channel, not the row's place: a press and its release
            // find the same button even when the list moved between them.
            const ui::Response b = ui::interact({c.x - 9, c.y - 9}, {c.x + 9, c.y + 9},
                                                keyed_id(which == 1 ? "chan_gear" : "chan_invite", item.id.get()),
                                                ui::Sense::click);
            ui::allow_overlap(b);  // held, it keeps the row hovered
            ui::pointing_hand_on_hover(b);
            text_at(list(), c, ui::Align2::center_center(), glyph, "icons", 16,
                    look.selected || b.hovered ? theme().header_primary : theme().interactive_normal);
            ui::tooltip_text_on_hover(b, std::string(tip));
            return b.clicked;
        };
        edit = button(can_manage, 1, "\uE713", i18n::tr("Edit Channel"));
        // The part before \x04 is context for the translation and the part after it is the text.
        // The literal is split there on purpose: joined up, the C of "Create" would be read as a
        // hex digit and give \x04C, the letter L.
        invite = button(can_invite, 0, "\uE8FA",
                        i18n::tr_contextual(i18n::marked("a channel row's button that makes an invite to the channel\x04"
                                                         "Create Invite")));
    }
    if (can_manage) drag_row(row, item.id, false);
    if (row.hovered && !look.selected) actions.prefetch_channel = item.id;
    if (row.secondary_clicked) actions.channel_menu = MenuRequest{item.id, ImGui::GetIO().MousePos};
    // The buttons come first, so a click on one does not also open or join the channel. The last
    // branch assigns through the conditional, which works only while join_voice and select_channel
    // have the same type.
    if (invite)
        actions.invite_channel = item.id;
    else if (edit)
        actions.edit_channel = item.id;
    else if (row.clicked)
        (voice ? actions.join_voice : actions.select_channel) = item.id;

    float free_left = out.free_min.x;
    if (nsfw_tag) {
        paint_nsfw_tag(list(), theme(), free_left, row.center().y);
        free_left += 40;
    }
    if (!typing.empty()) {
        const float x = (free_left + out.free_max.x) / 2, cy = row.center().y;
        for (const float dx : {-6.0f, 0.0f, 6.0f}) list().AddCircleFilled({x + dx, cy}, 2.2f, col(theme().interactive_normal));
        // The hover area covers all the free room left, not just the dots. It senses hover only
        // and so asks for no click of its own.
        const ui::Response dots = ui::interact({free_left, out.free_min.y}, out.free_max,
                                               keyed_id("typing_dots", item.id.get()), ui::Sense::hover);
        ui::tooltip_text_on_hover(dots, typing);
    }
    // Drawn as part of the channel's row, so a channel that is only partly visible still lays out
    // all its people, as height_of has counted them.
    for (const Id user : people) participant_row(item.id, user);
}

void Rows::participant_row(Id channel, Id user) {
    const auto record = frame.view.user(user);
    // The nickname in this guild comes first, then the display name of the user record, then a
    // placeholder. The nickname is found even when the view holds no record.
    std::string name;
    if (const auto member = store.members.find(GuildUser{guild, user}); member != store.members.end() &&
                                                                        member->second.nick)
        name = *member->second.nick;
    else if (record)
        name = discord::model::display_name(*record);
    else
        name = std::string(i18n::tr("Loading…"));
    const ui::Response row =
        ui::allocate({ui::available_width(), person_height}, ui::Sense::click);
    ui::pointing_hand_on_hover(row);
    const ImVec2 inner_min{row.min.x + 36, row.min.y + 1}, inner_max{row.max.x - 8, row.max.y - 1};
    const float cy = row.center().y;
    if (row.hovered) list().AddRectFilled(inner_min, inner_max, col(theme().bg_hover), 4);
    const ImVec2 avatar_centre{inner_min.x + 16, cy};
    ui::avatar(list(), {avatar_centre.x - 12, cy - 12}, {avatar_centre.x + 12, cy + 12},
               record ? std::optional(record->avatar_or_default(48)) : std::nullopt, name);
    if (frame.speaking && frame.speaking->contains(user.get()))
        list().AddCircle(avatar_centre, 13, col(kSpeakingRing), 32, 2);

    const VoiceFlags flags = store.voice_flags(channel, user);
    // The right end of the room still free. Each icon that is on takes 20 from it, and the name
    // later ends where it stopped: starting at 226, a deafened and muted person leaves 186.
    float x = inner_max.x - 6;
    const auto icon = [&](bool on, std::string_view glyph, bool by_server) {
        if (!on) return;
        text_at(list(), {x - 8, cy}, ui::Align2::center_center(), glyph, "icons", 14,
                by_server ? theme().danger : theme().interactive_normal);
        x -= 20;
    };
    icon(flags.deafened, "\U000F100F", flags.server_deaf);
    icon(flags.muted, "\uF781", flags.server_mute);
    icon(flags.self_video, "\uE714", false);
    if (flags.self_stream) {
        const std::string live = i18n::upper_case(i18n::tr("LIVE"));
        const auto font = ui::family_font("bold", 10);
        const float w = ui::measure(live, font).x;
        const ImVec2 min{x - w - 10, cy - 8};
        list().AddRectFilled(min, {x, cy + 8}, col(theme().danger), 8);
        ui::paint_box_label(list(), min, {x, cy + 8}, live, font, Color32::white(), 4);
        // The badge is the text plus 10 wide, and 4 more keep the name off it. A text of 20
        // therefore takes 34 from the name.
        x = min.x - 4;
    }
    const float name_left = avatar_centre.x + 12 + 8;
    // A long name ends in "…" before the voice icons.
    const auto name_font = ui::family_font("proportional", 14);
    // With several icons in a narrow list, x can fall to the left of the name's start. The max
    // then gives an empty clip rectangle instead of an inverted one.
    list().PushClipRect({name_left, row.min.y}, {std::max(name_left, x), row.max.y}, true);
    ui::paint_text_with_emoji(list(), ui::truncate_to_width(name, name_font, x - name_left), name_font,
                              row.hovered ? theme().interactive_hover : theme().interactive_normal, name_left, cy);
    list().PopClipRect();
    // ImGui has no usable position when the mouse is unavailable, so the row's centre stands in as
    // the place for a menu or popout.
    const ImVec2 pointer = ImGui::IsMousePosValid() ? ImGui::GetIO().MousePos : row.center();
    const NavActions::Participant person{user, channel, pointer, {row.min.x, row.min.y, row.max.x, row.max.y}};
    if (flags.self_stream && row.hovered) actions.stream_preview = person;
    if (row.secondary_clicked) actions.participant_menu = person;
    if (row.clicked) {
        // Someone else's stream opens even without a user record, as the ids are enough for it.
        // The popout needs the record, so a click on a name that is still loading does nothing.
        // The user's own stream leads to the popout.
        if (flags.self_stream && !store.is_me(user))
            actions.watch_stream = std::pair{user, channel};
        else if (record)
            actions.participant_popout = person;
    }
}

void Rows::thread_row(const SidebarRow::Thread& item) {
    const RowFacts look_facts = facts(item.id);
    const bool muted = store.is_channel_muted(item.id);
    const ui::Response row = ui::allocate({ui::available_width(), row_height}, ui::Sense::click);
    ui::pointing_hand_on_hover(row);
    const ImVec2 inner_min{row.min.x + 36, row.min.y + 1}, inner_max{row.max.x - 8, row.max.y - 1};
    const float cy = row.center().y;
    if (look_facts.selected)
        list().AddRectFilled(inner_min, inner_max, col(theme().bg_selected), 8);
    else if (row.hovered)
        list().AddRectFilled(inner_min, inner_max, col(theme().bg_hover), 8);
    const float x = row.min.x + 26;
    const ImU32 line = col(theme().interactive_muted);
    // Starts one pixel above the row, as the line below ends one pixel past it, so that the pieces
    // of neighbouring threads join without a gap.
    list().AddLine({x, row.min.y - 1}, {x, cy - 6}, line, 2);
    // The path calls build up one shared list of points, so leftovers are dropped before the bend.
    // It runs from 6 above the middle, curves to 6 right of the line and ends at 8.
    list().PathClear();
    list().PathLineTo({x, cy - 6});
    list().PathBezierQuadraticCurveTo({x, cy}, {x + 6, cy});
    list().PathLineTo({x + 8, cy});
    list().PathStroke(line, 0, 2);
    // The last thread leaves out the lower piece, so the line ends in its bend.
    if (!item.last) list().AddLine({x, cy - 6}, {x, row.max.y + 1}, line, 2);
    Color32 colour = row.hovered ? theme().interactive_hover : theme().interactive_normal;
    // The order decides: the open thread first, then muted, then unread. The hover colour shows
    // only when none of these applies.
    if (look_facts.selected)
        colour = theme().interactive_active;
    else if (muted)
        colour = theme().interactive_muted;
    else if (look_facts.unread)
        colour = theme().header_primary;
    // Muting outranks unread here and for the marker below, so a muted thread with news keeps the
    // normal weight. Mentions still make room for their badge.
    const auto font = ui::family_font(look_facts.unread && !muted ? "bold" : "medium", 16);
    // Leaves room for the badge centred 16 from the inner right edge. In a row from 0 to 240 the
    // title starts at 44 and may take 158 with mentions, or 184 without.
    const float right = inner_max.x - (look_facts.mentions > 0 ? 30.0f : 4.0f);
    ui::paint_text_with_emoji(list(), ui::truncate_to_width(item.title, font, right - (inner_min.x + 8)), font, colour,
                              inner_min.x + 8, cy);
    // An 8 by 8 square with a corner radius of 4, which makes a circle, centred on the row's left
    // edge.
    if (look_facts.unread && !muted)
        list().AddRectFilled({row.min.x - 4, cy - 4}, {row.min.x + 4, cy + 4}, col(theme().header_primary), 4);
    count_badge(list(), look_facts.mentions, {inner_max.x - 16, cy});
    if (row.clicked) actions.select_channel = item.id;
}

}  // namespace

void channel_rows(const NavFrame& frame, NavActions& actions, Id guild_id) {
    const Store& store = frame.view.store();
    const auto& tree = frame.view.channel_tree(guild_id);
    // The open thread can need a row that the tree lacks. When present it carries the index it
    // goes before, and an index equal to the tree's size puts it at the end.
    const auto open_thread = open_thread_row(tree, store, guild_id, frame.channel);

    const std::uint64_t base = store.guild_permissions(guild_id);
    Rows drawer{.frame = frame, .actions = actions, .guild = guild_id, .store = store, .can_manage = false,
                 .can_invite = false, .my_permissions = std::nullopt};
    drawer.can_manage = (base & permission::manage_channels) != 0;
    drawer.can_invite = (base & kCreateInvite) != 0;
    drawer.my_permissions = store.my_guild_permissions(guild_id);
    drawer.row_height = channel_row_height(frame.density);
    drawer.person_height = participant_row_height(frame.density);
    // The clip rectangle is in screen coordinates, like the cursor position that drawn() reads, so
    // visit can compare the two directly.
    drawer.clip_top = ImGui::GetWindowDrawList()->GetClipRectMin().y;
    drawer.clip_bottom = ImGui::GetWindowDrawList()->GetClipRectMax().y;
    actions.list_top = drawer.clip_top;
    actions.list_bottom = drawer.clip_bottom;

    // Row heights are added up with no gaps between them. With spacing, ten drawn rows would add
    // ten gaps but a skipped run of ten only one, and the list would jump while scrolling.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    drawer.drawn();
    for (std::size_t i = 0; i < tree.size(); ++i) {
        // With five rows in the tree, an index of 3 puts the thread between the third and fourth.
        // An index of 5 is never reached by the loop, so it is checked once more after it.
        if (open_thread && open_thread->at == i) drawer.visit(open_thread->row);
        drawer.visit(tree[i]);
    }
    if (open_thread && open_thread->at == tree.size()) drawer.visit(open_thread->row);
    // Hands over the height of the rows below the visible part; without it the list could not be
    // scrolled down to them.
    drawer.flush();
    ImGui::PopStyleVar();
    // duration_cast cuts off the fraction, so 2999.6 ms would become 2999 and the repaint could
    // come before the typing has run out. The added millisecond makes it 3000.
    if (drawer.typing_shown)
        actions.repaint_within(std::chrono::duration_cast<std::chrono::milliseconds>(drawer.typing_left) + 1ms);
}

}  // namespace kestrava::nav
