#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/guild_pages_parts.hpp"
#include "app/navigation_panels.hpp"
#include "pages/panel_frames.hpp"
#include "pages/voice_rules.hpp"
#include "pages/voice_view.hpp"
#include "ui/presence_line.hpp"

namespace kestrava::app {

namespace {

std::vector<pages::VoiceOccupant> occupants_of(const Store& store, Id channel) {
    std::vector<pages::VoiceOccupant> occupants;
    const auto ids = store.voice_channel_users.find(channel);
    if (ids == store.voice_channel_users.end()) return occupants;
    for (const Id id : ids->second) {
        const auto user = store.users.find(id);
        if (user == store.users.end()) {
            occupants.push_back({.avatar = std::nullopt, .name = "?"});
            continue;
        }
        const auto& u = user->second;
        occupants.push_back({.avatar = ui::user_avatar_uri(u, 64, false),
                             .name = u.global_name && !u.global_name->empty() ? *u.global_name : u.username});
    }
    return occupants;
}

std::string channel_name(const Store& store, Id channel) {
    const auto found = store.channels.find(channel);
    return found == store.channels.end() ? std::string() : found->second.name.value_or("");
}

}  // namespace

void voice_page(App& app, const PanelFrame& frame, const ChatHost& chat, const layout::Rect& rect) {
    const Id channel_id = *app.place().channel;
    const Store& store = app.store();
    const auto found = store.channels.find(channel_id);
    const std::optional<Id> guild = found == store.channels.end() ? std::nullopt : found->second.guild_id;
    auto& state = app.guild_pages();
    const auto& call = app.shell_layout().call;
    pages::VoiceViewInputs in{.theme = frame.theme,
                              .channel_name = channel_name(store, channel_id),
                              .permissions = guild ? store.guild_permissions(*guild) : 0,
                              .in_this_call = call && call->channel == channel_id,
                              .chat_open = state.voice_chat_open,
                              .occupants = occupants_of(store, channel_id)};
    if (in.in_this_call && call->started)
        in.call_seconds = std::chrono::duration_cast<std::chrono::seconds>(app.now() - *call->started).count();
    if (call && call->channel != channel_id) in.other_call_channel = channel_name(store, call->channel);

    pages::VoiceViewOutputs out;
    pages::voice_channel_view(in, rect, out);
    if (out.tiles) call_panel(app, frame.theme, found == store.channels.end() ? discord::model::Channel{} : found->second, *out.tiles);
    if (out.chat && found != store.channels.end())
        ui::panels::panel("voice_chat", *out.chat, {.fill = frame.theme.bg_primary}, [&] { chat(app, frame, true); });
    if (out.toggle_chat) state.voice_chat_open = !state.voice_chat_open;
    if (out.join && app.panel_slots().join_voice) app.panel_slots().join_voice(app, channel_id);
    if (out.invite) open_invite_dialog(app, channel_id);
    if (in.in_this_call) app.request_frame_after(std::chrono::milliseconds(1000));
}

}  // namespace kestrava::app
