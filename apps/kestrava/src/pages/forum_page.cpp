/*
 * Runs one frame of the forum page: the frame is prepared, drawn, then acted on. Drawing gathers
 * what the user asked for in one ForumRequests, which end_frame receives after the scroll area and
 * the pop-ups have both had their turn to add to it. If begin_frame gives nothing, the rest is
 * skipped, end_frame included.
 */
#include "pages/forum_page.hpp"

#include <imgui/imgui.h>

#include "pages/forum_menus.hpp"
#include "pages/forum_panel.hpp"
#include "store/store.hpp"

namespace kestrava::forum {

namespace {

void posts_scroll(const PanelInput& in, ForumState& state, ForumRequests& out) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {16, 20});
    // The forum's id in the name gives each forum its own scroll position. Without
    // AlwaysUseWindowPadding a borderless child would ignore the padding.
    ImGui::BeginChild(("forum_posts" + std::to_string(in.forum.id.get())).c_str(), {0, 0}, false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_AlwaysUseWindowPadding);
    ImGui::PopStyleVar();
    posts_panel(in, state, out);
    ImGui::Dummy({1, 24});
    ImGui::EndChild();
}

void popups(const PanelInput& in, ForumState& state, ForumHost& host, ForumRequests& out) {
    if (state.view_menu) {
        const auto views = host.forum_views();
        const auto entry = views.find(std::to_string(in.forum.id.get()));
        const PopupFrame menu = view_menu_popup(in, *state.view_menu, entry != views.end() ? entry->second : ForumView{},
                                                host.pass());
        if (menu.choice) host.store_forum_view(in.forum.id, menu.choice->stored);
        // The pop-up holds a reference to this anchor, so it is reset after the call.
        if (menu.close) state.view_menu.reset();
    }
    if (state.tag_picker) {
        const PopupFrame picker = tag_picker_popup(in, *state.tag_picker, state, out, host.pass());
        if (picker.close) state.tag_picker.reset();
    }
}

}  // namespace

void forum_view(ForumState& state, ForumHost& host, const discord::model::Channel& forum, const style::Theme& theme,
                std::int64_t now_ms) {
    auto frame = begin_frame(state, host, forum);
    if (!frame) return;
    ForumRequests out;
    update_checklist(state, host, forum, *frame, out);
    const PanelInput in{theme, host.store(), forum, *frame, now_ms};
    posts_scroll(in, state, out);
    popups(in, state, host, out);
    end_frame(state, host, forum, out);
}

}  // namespace kestrava::forum
