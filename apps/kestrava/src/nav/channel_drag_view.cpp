/*
 * Runs a channel drag one frame at a time, from the row that starts it to the drop handed on in
 * actions.channel_drop. The drag lives in state.channel_drag between frames, and clearing that
 * field ends it. The drop targets and list edges in actions are read as they stand, so they must
 * be filled in before channel_drag_step runs.
 */
#include <imgui/imgui.h>

#include "nav/paint.hpp"
#include "nav/panels.hpp"
#include "style/theme.hpp"
#include "ui/keys.hpp"

namespace kestrava::nav {

namespace {

void paint_label(const style::Theme& theme, const discord::model::Channel& channel, ImVec2 pointer) {
    const bool category = channel.type == discord::model::ChannelType::guild_category;
    const std::string name = channel.name.value_or("");
    const std::string text = category ? name : "# " + name;
    const auto font = ui::family_font("bold", 14);
    const ImVec2 size = ui::measure(text, font);
    // The foreground list draws over every window, so the label is not cut off at the edge of the
    // channel list.
    auto& list = *ImGui::GetForegroundDrawList();
    const ImVec2 at{pointer.x + 14, pointer.y + 6};
    const ImVec2 max{at.x + size.x + 16, at.y + size.y + 8};
    list.AddRectFilled(at, max, col(theme.bg_floating), 6);
    list.AddRect(at, max, col(theme.border), 6);
    ui::paint_text(list, {at.x + 8, at.y + 4}, ui::Align2::left_top(), text, font, theme.header_primary);
}

void paint_insertion_line(const ChannelDropTarget& target, float y) {
    auto& list = *ImGui::GetForegroundDrawList();
    list.AddLine({target.left + 8, y}, {target.right - 8, y}, col(kFixedAccent), 2);
    list.AddCircleFilled({target.left + 8, y}, 3, col(kFixedAccent));
}

}  // namespace

void channel_drag_step(const NavFrame& frame, NavPanelState& state, NavActions& actions) {
    // A drag already running keeps its channel; a new source counts only when there is none.
    if (!state.channel_drag && actions.drag_source) state.channel_drag = actions.drag_source;
    if (!state.channel_drag) return;
    const auto dragged = frame.view.channel(*state.channel_drag);
    // The drag ends when its channel is gone or another server is on screen. Passing this check
    // also means frame.guild holds a value, which the drop below relies on.
    if (!dragged || !dragged->guild_id || dragged->guild_id != frame.guild) {
        state.channel_drag.reset();
        return;
    }
    const ImGuiIO& io = ImGui::GetIO();
    const bool released = ImGui::IsMouseReleased(0) || ImGui::IsMouseReleased(1) || ImGui::IsMouseReleased(2);
    const bool escape = ui::escape_pressed();
    // On the frame of the release the button already reads as up, so a release has to be let
    // through here to reach the drop. A button that is up without one means the release was
    // missed, and the drag is dropped.
    if (escape || (!io.MouseDown[0] && !released)) {
        state.channel_drag.reset();
        return;
    }
    if (!ImGui::IsMousePosValid(&io.MousePos)) return;
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    const float y = io.MousePos.y;
    const bool category = dragged->type == discord::model::ChannelType::guild_category;
    const auto target = channel_drop_target(actions.drop_targets, dragged->id, category, y);
    state.list_scroll += drag_autoscroll(y, actions.list_top, actions.list_bottom);
    paint_label(frame.theme, *dragged, io.MousePos);
    if (target) paint_insertion_line(*target, insertion_line_y(*target, category, y));
    // Asks for the next frame at once, so the list keeps scrolling near an edge while the pointer
    // rests.
    actions.repaint_within(std::chrono::milliseconds(0));
    if (!released) return;
    const Id dragged_id = dragged->id;
    state.channel_drag.reset();
    // Uses the same comparison with the centre as insertion_line_y, so the row lands where the
    // line was drawn. A release without a target ends the drag and moves nothing.
    if (target)
        actions.channel_drop = NavActions::ChannelDrop{*frame.guild, dragged_id, target->id, target->is_category,
                                                       y > target->centre()};
}

}  // namespace kestrava::nav
