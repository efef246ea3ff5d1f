#include "app/shortcut_steps.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "app/app.hpp"
#include "discord/model/channel.hpp"

namespace kestrava::app {

bool modal_layer_covers_screen() {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context) return false;
    const ImVec2 display = context->IO.DisplaySize;
    const ImRect inner{{1, 1}, {display.x - 1, display.y - 1}};
    for (const ImGuiWindow* window : context->Windows) {
        if (!window->WasActive || window->Hidden || (window->Flags & ImGuiWindowFlags_ChildWindow)) continue;
        if (window->Rect().Contains(inner)) return true;
    }
    return false;
}

}  // namespace kestrava::app

namespace kestrava {

void App::navigate_history(bool back) {
    if (shell_.shortcuts_open || switcher_.query || app::modal_layer_covers_screen()) return;
    auto& history = upkeep_.history();
    const auto to = back ? history.back(place_) : history.forward(place_);
    if (!to) return;
    if (to->page) {
        place_ = *to;
    } else if (to->channel) {
        select_channel(to->guild, *to->channel);
    } else {
        select_guild(to->guild);
        place_.channel.reset();
        nav_.channel.reset();
    }
}

void App::focus_composer_by_shortcut() {
    if (settings_window_.settings_open) {
        settings_window_.focus_search = true;
        return;
    }
    if (shell_.shortcuts_open || app::modal_layer_covers_screen()) return;
    if (!place_.guild && (place_.page || !place_.channel)) {
        // The home view's search field, unless a pop-up of it is open.
        if (!ImGui::GetCurrentContext() || !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))
            friends_.focus_search = true;
        return;
    }
    if (place_.page || !place_.channel) return;
    if (place_.guild) {
        const auto& page = shell_layout_.server_page;
        if (page && page->guild == *place_.guild && page->channel == place_.channel) return;
        const auto channel = store_.channels.find(*place_.channel);
        using discord::model::ChannelType;
        if (channel != store_.channels.end() &&
            (channel->second.type == ChannelType::guild_voice || channel->second.type == ChannelType::guild_stage_voice))
            return;
    }
    chat_.message_actions.composer_focus = true;
}

}  // namespace kestrava
