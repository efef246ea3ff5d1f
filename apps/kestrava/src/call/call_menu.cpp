/*
 * Looks the ids up in the store first; a participant whose user, channel or guild id is not found
 * there falls through to the voice menu slot in the host's call state.
 */
#include "call/call_menu.hpp"

#include <imgui/imgui.h>

#include "call/host.hpp"
#include "hosts/voice_menu_host.hpp"

namespace kestrava::call {
namespace {

// The result points into the store, so use it before the store changes; null when the id is
// neither `me` nor in `users`.
const discord::model::User* known_user(const Store& store, std::uint64_t user) {
    if (store.me && store.me->id.get() == user) return &*store.me;
    const auto found = store.users.find(Id(user));
    return found == store.users.end() ? nullptr : &found->second;
}

}  // namespace

void toggle_call_menu(call::Host& host, hosts::VoiceMenuKind kind, std::uint64_t target, std::uint64_t target2,
                      hosts::HoverRect anchor) {
    if (kind == hosts::VoiceMenuKind::participant) {
        const auto* user = known_user(host.store(), target);
        const auto channel = host.store().channels.find(Id(target2));
        // A channel without a guild id has no server member menu to open, so its participants take
        // the path below.
        if (user && channel != host.store().channels.end() && channel->second.guild_id) {
            host.open_member_menu(*channel->second.guild_id, *user, {anchor.left, anchor.top});
            return;
        }
    }
    // ImGui::GetFrameCount reads the current context and would dereference null without one; the
    // pass is then 0.
    const auto pass = ImGui::GetCurrentContext() ? static_cast<std::uint64_t>(ImGui::GetFrameCount()) : 0;
    hosts::toggle_voice_menu(host.call().hosts.voice_menu,
                             {.kind = kind, .target = target, .scope = target2, .anchor = anchor, .opened_pass = pass});
}

}  // namespace kestrava::call
