/*
 * Lets a role or member be picked for a new overwrite, through an add button that opens a floating
 * search panel. add_overwrite_button runs once a frame: it draws the heading, toggles the panel,
 * has members looked up, and, while the panel is open, draws it and turns a choice into an
 * act::AddOverwrite on the view's actions. Whether the panel is open is kept in the UI context,
 * while MemberPicker keeps the typed text and the request for focus. The candidates are only
 * filtered here and passed on as pointers, so they must outlive the call.
 */
#include "server_settings/overwrite_picker.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/draft.hpp"
#include "server_settings/rules.hpp"
#include "ui/framed_field.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/child_window.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/modal.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::server_settings {

namespace {

// The row and heading heights are used twice, to draw the list and to work out its height in
// picker_panel, so a row that took any other height would break that sum.
constexpr float kListWidth = 190, kPanelWidth = 300, kPanelMargin = 10, kPickerRow = 34, kPickerHeading = 18, kPickerListMax = 300;
constexpr std::size_t kPickerMemberLimit = 50;

// Only `text` is lowered here; a query still holding capitals would match nothing.
bool lowered_holds(std::string_view text, std::string_view lowered_query) {
    return lower_case(text).find(lowered_query) != std::string::npos;
}

// One choosable row: the hover fill, what `paint` draws at the left and the kind at the right.
bool picker_row(const style::Theme& theme, std::string_view kind, const std::function<void(ImDrawList&, const ui::Response&)>& paint) {
    // The space is taken before the visibility check, so rows scrolled out of view still count
    // towards the scroll height and only their painting is skipped.
    const ui::Response r = ui::allocate({ImGui::GetContentRegionAvail().x, kPickerRow}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    if (!r.visible) return r.clicked;
    auto& list = *ImGui::GetWindowDrawList();
    if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(ui::Color32{12, 12, 11, 20}), 4);
    paint(list, r);
    ui::paint_text(list, {r.max.x - 8, r.center().y}, ui::Align2::right_center(), std::string(i18n::tr_runtime(kind)),
                   ui::default_font(12), theme.text_muted);
    return r.clicked;
}

void list_heading(const style::Theme& theme, std::string_view english) {
    const ui::Response r = ui::allocate({ImGui::GetContentRegionAvail().x, kPickerHeading}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), {r.min.x + 4, r.center().y}, ui::Align2::left_center(),
                   std::string(i18n::tr_runtime(english)), ui::default_font(11), theme.text_muted);
}

// What was picked: type 0 is a role and 1 a member, and it goes into act::AddOverwrite unchanged.
struct Chosen {
    Id target;
    std::uint8_t type = 0;
};

// The matching roles, then the matching members; the chosen one, if any.
std::optional<Chosen> picker_list(const style::Theme& theme, const std::vector<const OverwriteEntry*>& roles,
                                  const std::vector<const OverwriteEntry*>& members) {
    std::optional<Chosen> chosen;
    if (!roles.empty()) {
        list_heading(theme, i18n::marked("ROLES"));
        for (const OverwriteEntry* role : roles) {
            // The row is named by its target, not its position, so a press stays with it while the
            // list changes. The mask keeps 31 bits, so the cast to int gives no negative number.
            ImGui::PushID(static_cast<int>(role->target.get() & 0x7fffffff));
            const bool clicked = picker_row(theme, i18n::marked("Role"), [&](ImDrawList& list, const ui::Response& r) {
                // A colour of 0 means the role has none and gets this grey. The shifts split the
                // value into red, green and blue: 0x99AAB5 gives 153, 170 and 181.
                const std::uint32_t c = role->color == 0 ? 0x99AAB5 : role->color;
                list.AddCircleFilled({r.min.x + 14, r.center().y}, 5, IM_COL32(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, 255), 16);
                ui::paint_text(list, {r.min.x + 28, r.center().y}, ui::Align2::left_center(), role->name, ui::default_font(14),
                               theme.header_primary);
            });
            if (clicked) chosen = Chosen{.target = role->target, .type = 0};
            ImGui::PopID();
        }
    }
    if (!members.empty()) {
        list_heading(theme, i18n::marked("MEMBERS"));
        for (const OverwriteEntry* member : members) {
            ImGui::PushID(static_cast<int>(member->target.get() & 0x7fffffff));
            const bool clicked = picker_row(theme, i18n::marked("Member"), [&](ImDrawList& list, const ui::Response& r) {
                const ImVec2 c{r.min.x + 18, r.center().y};
                ui::avatar(list, {c.x - 11, c.y - 11}, {c.x + 11, c.y + 11}, member->avatar, member->name);
                ui::paint_text(list, {r.min.x + 36, r.center().y}, ui::Align2::left_center(), member->name, ui::default_font(14),
                               theme.header_primary);
            });
            if (clicked) chosen = Chosen{.target = member->target, .type = 1};
            ImGui::PopID();
        }
    }
    return chosen;
}

}  // namespace

// Keeps the given order and has no limit. The pointers lead into `roles`, so that vector must stay
// unchanged while they are used.
std::vector<const OverwriteEntry*> roles_matching(const std::vector<OverwriteEntry>& roles, std::string_view query) {
    const std::string lowered = lower_case(query);
    std::vector<const OverwriteEntry*> out;
    for (const auto& role : roles)
        if (lowered.empty() || lowered_holds(role.name, lowered)) out.push_back(&role);
    return out;
}

std::vector<const OverwriteEntry*> members_matching(const std::vector<OverwriteEntry>& members, std::string_view query,
                                                    std::size_t limit) {
    const std::string lowered = lower_case(query);
    std::vector<const OverwriteEntry*> out;
    for (const auto& member : members) {
        // Checked before the member is looked at, so a limit of 0 gives an empty list and a full
        // list ends the scan early.
        if (out.size() == limit) break;
        // A member is also found by user name, though the row shows only `name`, so a match may
        // not be visible in the row's text.
        if (lowered.empty() || lowered_holds(member.name, lowered) || lowered_holds(member.username, lowered)) out.push_back(&member);
    }
    return out;
}

namespace {

// "ROLES/MEMBERS" with the add button at the row's right end; its tooltip only while the panel is closed.
ui::Response overwrite_list_header(const PageView& view, bool busy, bool panel_open) {
    const ImVec2 row = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({row.x, row.y + 5});
    ui::label(std::string(i18n::tr("ROLES/MEMBERS")), ui::family_font("bold", 12), view.theme.header_secondary);
    // The button is placed by hand at the right end of the 190-wide row, and the cursor then set
    // 24 below the row's top, so the label's height does not move what follows.
    ImGui::SetCursorScreenPos({row.x + kListWidth - 24, row.y});
    ImGui::BeginDisabled(busy);
    const ui::Response button = ui::icon_button_small(view.palette, "\uE710", !busy);
    ImGui::EndDisabled();
    ImGui::SetCursorScreenPos({row.x, row.y + 24});
    // Dear ImGui extends a window's content only when an item follows a moved cursor; this empty
    // one claims the full width.
    ImGui::Dummy({kListWidth, 0});
    if (!panel_open) {
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {8, 6});
        ui::tooltip_text_on_hover(button, std::string(i18n::tr("Add a role or member")));
        ImGui::PopStyleVar();
    }
    return button;
}

// The panel's search field in its box, on the list's middle channel (over the
// panel, under its rows); focused once when the panel opens. The cursor goes on below the box.
void picker_search_box(const PageView& view, MemberPicker& picker, ImDrawList& list) {
    const ImVec2 box = ImGui::GetCursorScreenPos();
    // The field's frame must lie over the panel's fill, which is painted later on channel 0, and
    // under the content on channel 2. Leaving channel 1 set would put what follows on the frame's
    // level.
    list.ChannelsSetCurrent(1);
    const auto framed = ui::framed_field("ss_overwrite_picker_search", picker.typed,
                                         field_options(0, 100, i18n::marked("Role/Member"), 1, 15),
                                         {.width = kPanelWidth,
                                          .padding = {8, 6},
                                          .rounding = 6,
                                          .fill = ui::imgui(view.theme.input_bg),
                                          .border = {.colour = ui::imgui(view.theme.accent)},
                                          .painter = &list});
    list.ChannelsSetCurrent(2);
    if (picker.focus_search) {
        ui::focus_text_edit(framed.edit.response.id);
        // Cleared at once; otherwise the field would take the focus back in every frame.
        picker.focus_search = false;
    }
    ImGui::SetCursorScreenPos({box.x, framed.max.y});
}

struct PanelResult {
    ui::Response panel;
    std::optional<Chosen> chosen;
};

// The floating panel under the add button: "Add:", the search box and the matching roles and members.
PanelResult picker_panel(const PageView& view, const OverwriteCandidates& candidates, MemberPicker& picker,
                         const ui::Response& button) {
    // Roles and members are filtered anew in each frame the panel is drawn, by the trimmed text,
    // so spaces around a name do not hide it.
    const auto roles = roles_matching(candidates.roles, trimmed(picker.typed));
    const auto members = members_matching(candidates.members, trimmed(picker.typed), kPickerMemberLimit);
    std::optional<Chosen> chosen;
    ui::AreaOptions options;
    const ui::LayerId here = ui::current_layer();
    // When the button itself sits in a foreground layer, the panel is tied to that layer as its
    // sublayer.
    if (here.order == ui::Order::foreground) options.sublayer_of = here;
    const ui::Response panel = ui::area("##ss_overwrite_picker", {button.min.x - 8, button.max.y + 6}, options, [&] {
        auto& list = *ImGui::GetWindowDrawList();
        // The panel under the search box's frame under the content.
        list.ChannelsSplit(3);
        // Content is drawn first on the top channel, because the panel's height is known only once
        // the content has been laid out.
        list.ChannelsSetCurrent(2);
        const ImVec2 top = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos({top.x + kPanelMargin, top.y + kPanelMargin});
        ImGui::BeginGroup();
        // Without vertical spacing, the rows take exactly the height summed below.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
        ui::label(std::string(i18n::tr("Add:")), ui::default_font(12), view.theme.header_secondary);
        ImGui::Dummy({kPanelWidth, 6});
        picker_search_box(view, picker, list);
        ImGui::Dummy({kPanelWidth, 4});
        if (roles.empty() && members.empty()) {
            ImGui::Dummy({kPanelWidth, 6});
            ui::begin_child("##ss_overwrite_picker_empty", {kPanelWidth, 36}, false, ImGuiWindowFlags_NoBackground);
            ui::wrapped(std::string(picker.typed.empty() ? i18n::tr("Every role is here already. Type to find members.")
                                                         : i18n::tr("No roles or members match. Members are looked up as you type.")),
                        ui::default_font(13), view.theme.text_muted);
            ImGui::EndChild();
        } else {
            // Two roles and five members need 18 + 68 + 18 + 170 = 274, which fits; ten roles
            // alone need 358, so the list is held at 300 and scrolls.
            const float rows = (roles.empty() ? 0 : kPickerHeading + kPickerRow * static_cast<float>(roles.size())) +
                               (members.empty() ? 0 : kPickerHeading + kPickerRow * static_cast<float>(members.size()));
            ui::begin_child("##ss_overwrite_picker_list", {kPanelWidth, std::min(rows, kPickerListMax)}, false,
                            ImGuiWindowFlags_NoBackground);
            chosen = picker_list(view.theme, roles, members);
            ImGui::EndChild();
        }
        ImGui::PopStyleVar();
        ImGui::EndGroup();
        // The last item is the group just ended, so its lower edge is that of the whole content.
        // The width is 300 plus a margin of 10 on both sides, 320.
        const ImVec2 end{top.x + kPanelWidth + 2 * kPanelMargin, ImGui::GetItemRectMax().y + kPanelMargin};
        // Painted last but on the lowest channel, so the merge puts the fill and shadow behind the
        // text and rows.
        list.ChannelsSetCurrent(0);
        ui::paint_panel(list, top, end,
                        {.fill = ui::imgui(view.theme.bg_floating), .border = ui::imgui(view.theme.border), .rounding = 8,
                         .shadow_offset = 8, .shadow_blur = 24, .shadow_alpha = 120});
        list.ChannelsMerge();
        // Claims the panel's whole rectangle, margins included, as one item, since the group alone
        // would leave the margins out.
        ImGui::SetCursorScreenPos(top);
        ImGui::Dummy({end.x - top.x, end.y - top.y});
    });
    return {panel, chosen};
}

}  // namespace

void add_overwrite_button(const PageView& view, const OverwriteCandidates& candidates, MemberPicker& picker, Id guild) {
    auto& ctx = ui::context();
    const ui::Id panel_id = ImGui::GetID("ss_overwrite_picker");
    const bool busy = view.draft.pending_of(PendingKind::AddOverwrite);
    // Read before the click is handled, as it decides whether the click opens or closes the panel.
    const bool was_open = ctx.is_popup_open(panel_id);
    const ui::Response button = overwrite_list_header(view, busy, was_open);
    // Adding selects the new target, which would drop the open overwrite's unsaved edits.
    if (button.clicked && !busy && draft_changed(view.draft)) {
        // With unsaved edits the click only records the time of the warning; the panel stays as it
        // was.
        view.draft.unsaved_warning_at = view.now;
    } else if (button.clicked && !busy) {
        // Opening and closing both clear the text, so the panel starts with an empty search, and
        // only opening asks for the focus.
        ctx.set_open_popup(was_open ? std::nullopt : std::optional(panel_id));
        picker.typed.clear();
        if (!was_open) picker.focus_search = true;
    }
    // Stands before the early return, so it also runs while the panel is closed.
    look_up_members(view.actions, picker, guild);
    // The state is read again because the click above may just have changed it.
    if (!ctx.is_popup_open(panel_id)) return;

    const auto [panel, chosen] = picker_panel(view, candidates, picker, button);
    const ImGuiIO& io = ImGui::GetIO();
    // The button is left out because it toggles the panel itself; a press on it counted as outside
    // would undo that toggle.
    const bool pressed_outside = io.MouseClicked[ImGuiMouseButton_Left] && !panel.contains(io.MousePos) &&
                                 !button.contains(io.MousePos);
    if (chosen) view.actions.push_back(act::AddOverwrite{.type = chosen->type, .target = chosen->target});
    // A choice closes the panel as well, so one opening adds at most one overwrite.
    if (chosen || pressed_outside || ui::escape_pressed()) ctx.set_open_popup(std::nullopt);
}

}  // namespace kestrava::server_settings
