#include "call/call_menu.hpp"

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/member_menu_step.hpp"
#include "hosts/voice_menu_host.hpp"

namespace kestrava::call {
namespace {

const discord::model::User* known_user(const Store& store, std::uint64_t user) {
    if (store.me && store.me->id.get() == user) return &*store.me;
    const auto found = store.users.find(Id(user));
    return found == store.users.end() ? nullptr : &found->second;
}

}  // namespace

void toggle_call_menu(App& app, hosts::VoiceMenuKind kind, std::uint64_t target, std::uint64_t target2,
                      hosts::HoverRect anchor) {
    if (kind == hosts::VoiceMenuKind::participant) {
        const auto* user = known_user(app.store(), target);
        const auto channel = app.store().channels.find(Id(target2));
        if (user && channel != app.store().channels.end() && channel->second.guild_id) {
            app::open_member_menu(app, *channel->second.guild_id, *user, {anchor.left, anchor.top});
            return;
        }
    }
    const auto pass = ImGui::GetCurrentContext() ? static_cast<std::uint64_t>(ImGui::GetFrameCount()) : 0;
    hosts::toggle_voice_menu(app.call().hosts.voice_menu,
                             {.kind = kind, .target = target, .scope = target2, .anchor = anchor, .opened_pass = pass});
}

}  // namespace kestrava::call
