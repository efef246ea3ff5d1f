/*
 * Decides whom the group dialog offers and what its button sends, then draws it, all from one
 * GroupDmDialog that the caller keeps between frames. Drawing and rules meet in dialog.selected: a
 * click on a row, a chip's remove mark or Backspace in the empty search field edits it, while
 * shown_picks filters it both for enabling the button and for group_submit. group_dm_body takes
 * the candidates and free seats as input and sends nothing itself; it reports submit or close for
 * the frame. Three modes run through the code: a new group (neither adding nor direct), adding to
 * a group, and starting from a one-to-one conversation.
 */
#include "hosts/group_dm.hpp"

#include <algorithm>
#include <unordered_map>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <imgui/imgui.h>

#include "discord/model/user_name.hpp"
#include "friends/active_now.hpp"
#include "friends/friend_dialogs.hpp"
#include "hosts/conversation_rules.hpp"
#include "hosts/text_pieces.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "style/controls.hpp"
#include "style/theme.hpp"
#include "ui/framed_field.hpp"
#include "ui/avatar.hpp"
#include "ui/close_glyph.hpp"
#include "ui/cursor.hpp"
#include "ui/glyphs.hpp"
#include "ui/person.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::hosts {
namespace {

using discord::model::ChannelType;
using discord::model::User;

using discord::model::display_name;

// Null both for a dialog without a target and for a target the store doesn't hold, so callers
// treat the two alike. Otherwise the result points into the store and is not a copy.
const discord::model::Channel* target_channel(const Store& store, const GroupDmDialog& dialog) {
    if (!dialog.target) return nullptr;
    const auto found = store.channels.find(*dialog.target);
    return found == store.channels.end() ? nullptr : &found->second;
}

}  // namespace

// Gathers the current members and the latest one-to-one message per friend first, then filters the
// relationships once against both and sorts what is left. Users are copied out, so the returned
// list doesn't point into the store.
std::vector<User> group_candidates(const Store& store, const GroupDmDialog& dialog) {
    std::vector<Id> members;
    // Without a target the member list stays empty and nobody is excluded for being there already.
    if (const auto* target = target_channel(store, dialog))
        for (const auto& recipient : target->recipients) members.push_back(recipient.id);
    // Maps a friend's user id to the last message id of their one-to-one conversation. Message ids
    // grow with time, so a larger number means a later message and no timestamp is needed. The
    // check for empty recipients has to come before front().
    std::unordered_map<std::uint64_t, std::uint64_t> recency;
    for (const auto& [id, channel] : store.channels)
        if (channel.type == ChannelType::dm && !channel.recipients.empty() && channel.last_message_id)
            recency[channel.recipients.front().id.get()] = channel.last_message_id->get();
    // Trimmed and lowered once for the whole loop; a query of blanks becomes empty and matches
    // everyone.
    const std::string query = ui::lowered_name(trimmed(dialog.query));

    // Carries the two sort keys beside the user, so the comparison below neither lowers a name nor
    // looks up a conversation again.
    struct Candidate {
        User user;
        std::string name;
        std::optional<std::uint64_t> recent;
    };
    std::vector<Candidate> found;
    for (const auto& [id, relationship] : store.relationships) {
        if (relationship.type != discord::model::RelationshipType::friend_) continue;
        if (std::ranges::find(members, id) != members.end()) continue;
        // A relationship whose user the store can't supply has no name to show or match, so it is
        // left out.
        const User* known = friends::known_user(store, id);
        if (!known) continue;
        const User& user = *known;
        const std::string name = ui::lowered_name(display_name(user));
        // The query may sit anywhere in a name: "an" finds "Dana". The friend nickname can make a
        // match but takes no part in the sort, which uses the display name.
        const bool matches = query.empty() || ui::lowered_name(user.username).contains(query) || name.contains(query) ||
                             (relationship.nickname && ui::lowered_name(*relationship.nickname).contains(query));
        if (!matches) continue;
        const auto recent = recency.find(id.get());
        found.push_back({user, name, recent == recency.end() ? std::nullopt : std::optional(recent->second)});
    }
    // Friends with a conversation come before those without. With last message ids 500 for Zoe and
    // 900 for Max, and none for Bob and Amy, the order is Max, Zoe, Amy, Bob. Full ties keep the
    // order in which the relationships were visited.
    std::ranges::stable_sort(found, [](const Candidate& a, const Candidate& b) {
        if (a.recent.has_value() != b.recent.has_value()) return a.recent.has_value();
        if (a.recent && *a.recent != *b.recent) return *a.recent > *b.recent;
        return a.name < b.name;
    });
    std::vector<User> users;
    for (auto& candidate : found) users.push_back(std::move(candidate.user));
    return users;
}

// Filters without pruning: an id skipped here stays in dialog.selected and counts again once the
// store knows its user.
std::vector<Id> shown_picks(const Store& store, const GroupDmDialog& dialog) {
    std::vector<Id> picked;
    for (const Id id : dialog.selected)
        if (friends::known_user(store, id)) picked.push_back(id);
    return picked;
}

// Turns the dialog's state into a request by the type of the target. An empty pick list on a group
// gives the default result, kind close with no users. The create branch has no such check;
// group_dm_body's enabled flag is what asks for at least one pick.
GroupSubmit group_submit(const Store& store, const GroupDmDialog& dialog) {
    // A pick the store no longer knows has no chip and no row: it is not sent.
    std::vector<Id> picked = shown_picks(store, dialog);
    const auto* target = target_channel(store, dialog);
    if (target && target->type == ChannelType::group_dm) {
        if (picked.empty()) return {};
        return {GroupSubmit::Kind::add, std::move(picked)};
    }
    // The existing recipients go first, then the picks in ticked order: from a conversation with A
    // and picks B and C the new group's users are A, B, C. Without a target the picks stand alone.
    GroupSubmit submit{GroupSubmit::Kind::create, {}};
    if (target)
        for (const auto& recipient : target->recipients) submit.users.push_back(recipient.id);
    submit.users.insert(submit.users.end(), picked.begin(), picked.end());
    return submit;
}

// Ids are 64-bit, and many JSON readers hold numbers as doubles, which are exact only up to 2^53;
// text keeps every digit. Ids 12 and 34 give {"recipients":["12","34"]}.
boost::json::value group_create_body(const std::vector<Id>& recipients) {
    boost::json::array ids;
    for (const Id id : recipients) ids.emplace_back(id.to_string());
    return boost::json::object{{"recipients", std::move(ids)}};
}

// adding is tested first, so it wins if both flags are set.
std::string_view group_dialog_title(bool adding, bool direct) {
    if (adding) return i18n::tr("Invite to Group DM");
    return direct ? i18n::tr("Add Friends to DM") : i18n::tr("New Message");
}

// A new group gets the fixed limit line and free_seats is ignored. In the other modes 0 gives the
// full-group line and, say, 3 goes into the counted one.
std::string group_capacity_line(bool adding, bool direct, std::size_t free_seats) {
    if (!adding && !direct) return std::string(i18n::tr("Group DMs can have up to 10 members."));
    if (free_seats == 0) return std::string(i18n::tr("This group has reached its limit of 10 members."));
    return i18n::tr_count("You can add {n} more people.", "n", free_seats);
}

namespace {

using ui::Color32;

constexpr Color32 kBoxFill{0, 0, 0, 31};
constexpr Color32 kChipFill{2, 2, 2, 31}, kChipText = Color32::from_rgb(0xDC, 0xDC, 0xDF);
constexpr Color32 kUnpickHover{40, 40, 40, 50}, kRowHover{0, 0, 0, 40};
constexpr Color32 kUsername = Color32::from_rgb(0x81, 0x82, 0x8A);
// kChipRowStep is a chip's height of 30 plus a gap of 4. kChipFlowEnd is measured from the box's
// left edge, like the positions in ChipFlow.
constexpr float kGroupHeaderHeight = 76, kFriendRowHeight = 48, kChipRowStep = 34, kChipFlowEnd = 425;

// The salt separates the different targets that belong to one person, such as the chip's remove
// mark and the list row. ImGui::GetID also mixes in the current id stack.
ImGuiID salted_id(std::string_view salt, Id id) { return ImGui::GetID((std::string(salt) + id.to_string()).c_str()); }

void remove_pick(GroupDmDialog& dialog, Id id) { std::erase(dialog.selected, id); }

// One fixed id is enough because group_dm_body calls this once a frame: beside the box, or in the
// footer for a new group.
bool action_button(bool enabled, ImVec2 min, ImVec2 max, std::string_view label) {
    return friends::footer_button(min, max, label, ImGui::GetID("group_invite_action"),
                                  {friends::kPrimaryFill, friends::kPrimaryHoverFill, Color32::white(), enabled},
                                  ui::Sense::click)
        .clicked;
}

// Holds everything paint_chips needs, so painting doesn't look the user up again.
struct Chip {
    Id id;
    std::string name;
    std::string avatar;
    ImVec2 min, max;  // relative to the box
};

// Worked out before anything of the box is painted, because the number of rows sets the box's
// height.
struct ChipFlow {
    std::vector<Chip> chips;
    float field_x = 0;    // where the search field's place starts, relative to the box
    std::size_t rows = 1;  // the field's row counted
};

// Places the known picks left to right, wrapping into rows, then finds room for the search field
// after the last chip.
ChipFlow flow_chips(const Store& store, const GroupDmDialog& dialog, float box_width) {
    ChipFlow flow;
    // paint_chips must use this same font, or the measured widths no longer fit the painted names.
    const auto font = ui::default_font(14);
    float x = 5;
    std::size_t row = 0;
    bool first_in_row = true;
    for (const Id id : dialog.selected) {
        const User* user = friends::known_user(store, id);
        if (!user) continue;
        std::string name = friends::friend_display_name(store, id);
        // 25 on the left holds the avatar and 27 on the right the remove mark. A name 60 wide
        // makes a chip of 112.
        const float width = 25 + ui::measure(name, font).x + 27;
        // Chips 112 wide start at 5, 121 and 237; a fourth at 353 would end at 465, past 425, so
        // it opens the next row at 5. The flag spares the very first chip, which would otherwise
        // leave an empty row above itself when its name is too long.
        if (x + width > kChipFlowEnd && !first_in_row) {
            ++row;
            x = 5;
        }
        const float top = 6 + kChipRowStep * static_cast<float>(row);
        flow.chips.push_back({id, std::move(name), user->avatar_or_default(32), {x, top}, {x + width, top + 30}});
        x += width + 4;
        first_in_row = false;
    }
    flow.field_x = flow.chips.empty() ? 0 : x;
    // The field wants at least 80 of width. In a box 450 wide with x at 380 only 70 is left, so
    // the field takes a row of its own from the left edge, and that row is counted as well.
    if (!flow.chips.empty() && box_width - x < 80) {
        ++row;
        flow.field_x = 0;
    }
    flow.rows = row + 1;
    return flow;
}

// The chips inside the box at `box`; a remove button's click drops the pick.
void paint_chips(const style::Theme& theme, GroupDmDialog& dialog, const ChipFlow& flow, ImVec2 box) {
    auto& list = *ImGui::GetWindowDrawList();
    const auto font = ui::default_font(14);
    std::optional<Id> removed;
    for (const Chip& chip : flow.chips) {
        // Chip positions are relative to the box and become screen positions here.
        const ImVec2 min{box.x + chip.min.x, box.y + chip.min.y}, max{box.x + chip.max.x, box.y + chip.max.y};
        const float mid = (min.y + max.y) / 2;
        list.AddRectFilled(min, max, ui::imgui(kChipFill), 4);
        ui::avatar(list, {min.x + 9, mid - 6}, {min.x + 21, mid + 6}, chip.avatar, chip.name);
        // Cuts the name off where the remove mark's 27 begins, so the two can't overlap.
        list.PushClipRect(min, {max.x - 27, max.y}, true);
        ui::paint_text(list, {min.x + 25, mid}, ui::Align2::left_center(), chip.name, font, kChipText);
        list.PopClipRect();
        const ImVec2 x_min{max.x - 23, mid - 9}, x_max{max.x - 5, mid + 9};
        const ui::Response r = ui::interact(x_min, x_max, salted_id("group_invite_unpick", chip.id), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        if (r.hovered) list.AddRectFilled(x_min, x_max, ui::imgui(kUnpickHover), 4);
        ui::paint_text(list, r.center(), ui::Align2::center_center(), std::string(ui::kCloseGlyph),
                       ui::family_font("icons", 9), r.hovered ? theme.interactive_hover : theme.interactive_normal);
        if (r.clicked) removed = chip.id;
    }
    // Applied after the loop: this frame's chips were laid out from the old selection and are all
    // painted, and the next layout closes the gap.
    if (removed) remove_pick(dialog, *removed);
}

// The rows of the friend list inside the scroll area; rows out of view are only counted.
void friend_picker(const style::Theme& theme, GroupDmDialog& dialog, const GroupBodyInput& input) {
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = input.width;
    // A blank query with no candidates means there is nobody left to add; any other query just
    // matched nobody. The line takes the height of one row, which is also the least height
    // group_dm_body gives the list.
    if (input.candidates.empty()) {
        const std::string_view line = trimmed(dialog.query).empty() ? i18n::tr("All your friends are here already.")
                                                                   : i18n::tr("No friends found.");
        ui::paint_text(list, {origin.x + width / 2, origin.y + kFriendRowHeight / 2}, ui::Align2::center_center(),
                       std::string(line), ui::default_font(14), theme.text_muted);
        ImGui::Dummy({width, kFriendRowHeight});
        return;
    }
    std::optional<Id> toggled;
    for (std::size_t i = 0; i < input.candidates.size(); ++i) {
        const User& user = input.candidates[i];
        const ImVec2 min{origin.x, origin.y + kFriendRowHeight * static_cast<float>(i)}, max{min.x + width, min.y + kFriendRowHeight};
        // Each row's position comes from its index, not from the ones drawn before it, so skipping
        // a row shifts nothing. The Dummy after the loop accounts for the skipped height.
        if (!ImGui::IsRectVisible(min, max)) continue;
        const bool ticked = std::ranges::find(dialog.selected, user.id) != dialog.selected.end();
        // With no free seats the ticked rows stay clickable, so a pick can still be undone, while
        // the others sense hover alone and show the not-allowed cursor.
        const bool pickable = ticked || input.free_seats > 0;
        const ui::Response r = ui::interact(min, max, salted_id("group_invite_row", user.id),
                                            pickable ? ui::Sense::click : ui::Sense::hover);
        if (r.hovered) ui::set_cursor(pickable ? ui::CursorIcon::pointing_hand : ui::CursorIcon::not_allowed);
        const bool lit = r.hovered && pickable;
        if (lit) list.AddRectFilled(min, max, ui::imgui(kRowHover), 8);
        const float left = min.x + 16, right = max.x - 16, mid = (min.y + max.y) / 2;
        const std::string name = friends::friend_display_name(input.store, user.id);
        const ImVec2 face_min{left + 8, mid - 16}, face_max{left + 40, mid + 16};
        ui::avatar(list, face_min, face_max, user.avatar_or_default(64), name);
        // The dot is given the colour that lies behind it, which changes while the row is lit.
        ui::paint_status_dot(list, input.store.display_status(user.id), lit ? theme.bg_hover : input.window_fill,
                             {face_max.x - 3, face_max.y - 3}, 5);
        ui::paint_text(list, {face_max.x + 8, min.y + 16}, ui::Align2::left_center(), name,
                       ui::family_font("medium", 16), theme.header_primary);
        ui::paint_text(list, {face_max.x + 8, min.y + 34}, ui::Align2::left_center(), user.username,
                       ui::default_font(12), kUsername);
        const ImVec2 box_centre{right - 18, mid};
        const ImVec2 box_min{box_centre.x - 10, mid - 10}, box_max{box_centre.x + 10, mid + 10};
        if (ticked) {
            list.AddRectFilled(box_min, box_max, ui::imgui(friends::kPrimaryFill), 6);
            ui::paint_icon_glyph(list, box_centre, ui::kCheckGlyph, 12, Color32::white());
        } else {
            const Color32 border = !pickable ? theme.interactive_muted
                                   : r.hovered ? theme.interactive_hover
                                               : theme.interactive_normal;
            list.AddRect({box_min.x + 0.5f, box_min.y + 0.5f}, {box_max.x - 0.5f, box_max.y - 0.5f},
                         ui::imgui(border), 6, 0, 1);
        }
        if (r.clicked) toggled = user.id;
    }
    // Back to the list's origin to claim the height of all rows, drawn or not: 20 friends give
    // 960, which is what the child window scrolls over.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy({width, kFriendRowHeight * static_cast<float>(input.candidates.size())});
    // The toggle waits for the end of the loop so that every row of this frame is drawn from the
    // same selection. A new pick goes to the end, which keeps ticked order.
    if (!toggled) return;
    if (std::ranges::find(dialog.selected, *toggled) != dialog.selected.end()) remove_pick(dialog, *toggled);
    else dialog.selected.push_back(*toggled);
}

}  // namespace

// Places everything by hand from the cursor position at entry, top to bottom, and adds each
// block's height to find the next. The caller gets a submit flag and asks group_submit what to
// send.
GroupBodyOutput group_dm_body(const style::Theme& theme, GroupDmDialog& dialog, const GroupBodyInput& input) {
    GroupBodyOutput out;
    const bool fresh = !input.adding && !input.direct;
    // Counts the shown picks rather than dialog.selected, so a selection of unknown users leaves
    // the button disabled. Both the button and Enter go by this flag.
    const bool enabled = !shown_picks(input.store, dialog).empty() && !input.creating;
    const float width = input.width;
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 o = ImGui::GetCursorScreenPos();

    // Header: title, close button, capacity line.
    ui::paint_text(list, {o.x + 24, o.y + 36}, ui::Align2::left_center(),
                   std::string(group_dialog_title(input.adding, input.direct)), ui::family_font("bold", 20),
                   theme.header_primary);
    // Kept apart until the end because the Cancel button assigns out.close directly and would
    // overwrite this click.
    const bool close = friends::dialog_close_button(theme, o, width);
    ui::paint_text(list, {o.x + 24, o.y + kGroupHeaderHeight - 10}, ui::Align2{0, 2},
                   group_capacity_line(input.adding, input.direct, input.free_seats), ui::default_font(16),
                   theme.header_secondary);

    // The search box, with the picks flowed inside it when starting a new group.
    const ImVec2 box_min{o.x + 24, o.y + kGroupHeaderHeight + 24};
    // 108 leaves room for the 8 gap and the 100 wide button drawn beside the box.
    const float box_width = width - 48 - (fresh ? 0 : 108);
    const ChipFlow flow = fresh ? flow_chips(input.store, dialog, box_width) : ChipFlow{};
    // One row is 42 high: a chip of 30 with 6 above and below. Two rows make 76. rows starts at 1,
    // also in the default ChipFlow, so the subtraction can't wrap round.
    const float box_height = fresh ? 42 + kChipRowStep * static_cast<float>(flow.rows - 1) : 40;
    const ImVec2 box_max{box_min.x + box_width, box_min.y + box_height};

    // The target is part of the id, so each conversation's search field has an edit state of its
    // own. focus_text_edit hashes the same salt that framed_field receives.
    const std::string salt = "group_invite_search" + (dialog.target ? dialog.target->to_string() : std::string("0"));
    if (input.focus) ui::focus_text_edit(ImGui::GetID(salt.c_str()));
    ui::TextEditOptions search;
    search.hint = i18n::tr("Search");
    search.font = ui::default_font(16);
    search.colors.text = theme.text_normal;
    search.colors.hint = theme.text_muted;
    search.colors.caret = theme.header_primary;
    const float line = ui::measure("Ag", search.font).y;
    // Top of the last row, where the field sits: 6 for one row, 40 for two. The padding then
    // centres a text line within the slot's height.
    const float slot_top = fresh ? 6 + kChipRowStep * static_cast<float>(flow.rows - 1) : 0;
    const float slot_height = fresh ? 30 : 40;
    // Has to be read before the field handles its input. Otherwise the Backspace that deletes the
    // last letter would find an empty query afterwards and drop a pick too.
    const bool was_empty = dialog.query.empty();
    // The whole box is the search's but for the picks' remove marks, which are their own targets.
    ImGui::SetCursorScreenPos(box_min);
    const auto edited = ui::framed_field(salt, dialog.query, search,
                                         {.width = box_width,
                                          .height = box_height,
                                          .padding = {10, slot_top + (slot_height - line) / 2},
                                          .lead = flow.field_x,
                                          .fill = ui::imgui(kBoxFill),
                                          .border = {.colour = ui::imgui(style::control_colours(theme).outline)},
                                          .focus = {.colour = ui::imgui(theme.text_link), .over = false},
                                          .painter = &list},
                                         [&] {
                                             if (fresh) paint_chips(theme, dialog, flow, box_min);
                                         })
                            .edit;
    // Key repeat is off, so holding Backspace down removes one pick and not the whole selection.
    if (fresh && was_empty && edited.response.has_focus && !dialog.selected.empty() &&
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace), false))
        dialog.selected.pop_back();
    bool act = enabled && edited.submitted;
    // The button call stands left of the || on purpose: it also draws the button, and with act
    // first a frame submitted by Enter would skip it. The footer button below follows the same
    // order.
    if (!fresh)
        act = action_button(enabled, {box_max.x + 8, box_min.y}, {box_max.x + 108, box_min.y + 40},
                            input.adding ? i18n::tr("Add") : i18n::tr("Create")) ||
              act;

    // "Add friends to group DMs." and the friend list.
    const float note_top = box_max.y + (fresh ? 4 : 6);
    ui::paint_text(list, {o.x + 24, note_top + 8}, ui::Align2::left_center(),
                   std::string(i18n::tr("Add friends to group DMs.")), ui::default_font(12), theme.header_secondary);
    const float list_top = note_top + 16 + 12;
    // At least one row is counted, for the line shown when there are no candidates. Five friends
    // give 240; twelve give 576, which is cut to 488 or 340 and scrolls.
    const float rows = kFriendRowHeight * static_cast<float>(std::max<std::size_t>(input.candidates.size(), 1));
    const float list_height = std::clamp(rows, kFriendRowHeight, fresh ? 488.0f : 340.0f);
    ImGui::SetCursorScreenPos({o.x, list_top});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    // Without spacing or padding the rows' own 48 steps are the whole content height. The two
    // pushes are undone by the one PopStyleVar(2) after the child.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    ImGui::BeginChild("group_invite_friends", {width, list_height}, false, ImGuiWindowFlags_NoBackground);
    friend_picker(theme, dialog, input);
    ImGui::EndChild();
    ImGui::PopStyleVar(2);

    float bottom = list_top + list_height + 24;  // the dialog ends 24 below its last block
    if (fresh) {
        const float top = bottom;
        const ImVec2 cancel_min{o.x + 24, top}, cancel_max{o.x + 24 + 211, top + 40};
        const friends::FooterButtonLook cancel_look{friends::kCancelFill, friends::kCancelHoverFill, theme.text_normal};
        out.close = friends::footer_button(cancel_min, cancel_max, i18n::tr("Cancel"),
                                           ImGui::GetID("group_invite_cancel"), cancel_look, ui::Sense::click)
                        .clicked;
        act = action_button(enabled, {cancel_max.x + 8, top}, {cancel_max.x + 8 + 211, top + 40},
                            i18n::tr("Create Message")) ||
              act;
        bottom = top + 40 + 24;
    }
    // The pieces were placed at absolute positions, so the cursor returns to the start and one
    // Dummy claims the whole body for the layout around it.
    ImGui::SetCursorScreenPos(o);
    ImGui::Dummy({width, bottom - o.y});
    out.close = out.close || close;
    out.submit = act;
    return out;
}

}  // namespace kestrava::hosts
