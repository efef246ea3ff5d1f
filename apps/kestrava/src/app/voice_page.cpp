/*
 * Draws the page of a voice channel and carries out what is clicked on it. voice_page collects the
 * store's and the call's state into one set of inputs, and voice_channel_view answers with the
 * areas to fill and the buttons pressed. The stream viewer, focused camera, video grid, control
 * bar and side chat are then drawn into those areas. Joining, inviting and toggling the chat wait
 * until that drawing is done. A channel must be selected in app.place() before the page is called,
 * as it is read without a check.
 */
#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/guild_pages_parts.hpp"
#include "app/navigation_panels.hpp"
#include "call/control_bar.hpp"
#include "call/focused_camera.hpp"
#include "call/stream_header.hpp"
#include "call/stream_viewer.hpp"
#include "call/video_grid.hpp"
#include "layout/panels.hpp"
#include "pages/panel_frames.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "pages/voice_rules.hpp"
#include "pages/voice_view.hpp"
#include "ui/presence_line.hpp"
#include "ui/text.hpp"

namespace kestrava::app {

namespace {

// A user the store doesn't know yet still gets an entry, named "?", so the number of occupants
// stays right. A channel with no entry gives an empty list.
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
        // An empty global name counts as none and falls back to the username.
        occupants.push_back({.avatar = ui::user_avatar_uri(u, 64, false),
                             .name = u.global_name && !u.global_name->empty() ? *u.global_name : u.username});
    }
    return occupants;
}

// Empty both for an unknown channel and for one without a name.
std::string channel_name(const Store& store, Id channel) {
    const auto found = store.channels.find(channel);
    return found == store.channels.end() ? std::string() : found->second.name.value_or("");
}

// The voice channel's own text chat in the page's right-hand column.
void side_chat(App& app, const PanelFrame& frame, const ChatHost& chat, const layout::Rect& column) {
    auto& state = app.guild_pages();
    const Store& store = app.store();
    const auto found = store.channels.find(*app.place().channel);
    if (found == store.channels.end()) {
        // The store doesn't have the channel, so the column is closed and the next frames don't
        // lay it out.
        state.voice_chat_open = false;
        return;
    }
    const discord::model::Channel& channel = found->second;
    const style::Theme& theme = frame.theme;
    ImGui::GetWindowDrawList()->AddLine({column.x0, column.y0}, {column.x0, column.y1}, ui::imgui(theme.border), 1);
    const auto fill = layout::panel_fill(theme);
    // Hands out the column from the top: the header takes 44 first, and rest() gives the chat what
    // remains, so the order of the two calls matters.
    layout::PanelCarver carver(column);
    const std::string title = store.channel_title(channel);
    // Only noted while the header is drawn and applied at the end, so the chat below is still
    // drawn whole in this frame.
    bool close = false;
    ui::panels::panel("voice_chat_header", carver.top(44),
                      {.fill = fill, .margins = {14, 14, 0, 0}, .separator_below = theme.border},
                      [&] { close = pages::voice_chat_header(theme, title); });
    // Stays empty outside a guild and while the guild's permissions aren't known;
    // side_chat_can_send is told separately whether there is a guild.
    std::optional<std::uint64_t> permissions;
    if (channel.guild_id)
        if (const auto base = store.my_guild_permissions(*channel.guild_id))
            permissions = store.channel_permissions(channel, *base);
    const bool can_send = pages::side_chat_can_send(static_cast<std::uint8_t>(channel.type), channel.guild_id.has_value(),
                                                    permissions);
    ui::panels::panel("voice_chat", carver.rest(), {.fill = fill}, [&] {
        // The switch goes into the draw list as a callback because ImGui draws later: a direct
        // call here would act before any of the chat's text is rendered.
        ondrel_gl::imgui_bridge::add_grayscale_text_callback(*ImGui::GetWindowDrawList(), true);
        chat(app, frame, can_send);
    });
    // ImGui renders child windows after their parent's own list, in the order they were begun.
    // Turning the mode off in a tiny child begun after the chat therefore comes behind the chat's
    // text; in the parent's list it would come too early.
    ImGui::BeginChild("voice_grey_text_off", {1, 1}, false, ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoInputs);
    ondrel_gl::imgui_bridge::add_grayscale_text_callback(*ImGui::GetWindowDrawList(), false);
    ImGui::EndChild();
    if (close) state.voice_chat_open = false;
}

// The watched stream of this channel the page shows, if any.
const hosts::WatchedStream* page_stream(App& app, Id channel) {
    // A stream watched in another channel gives null, so this page shows no header for it.
    const auto* stream = call_ui::shown_watched_stream(app);
    return stream && stream->channel_id == channel.get() ? stream : nullptr;
}

}  // namespace

void voice_page(App& app, const PanelFrame& frame, const ChatHost& chat, const layout::Rect& rect) {
    const Id channel_id = *app.place().channel;
    const Store& store = app.store();
    const auto found = store.channels.find(channel_id);
    // Unknown channels and those without a guild both end with no guild, hence with permissions of
    // 0 below and no invite button.
    const std::optional<Id> guild = found == store.channels.end() ? std::nullopt : found->second.guild_id;
    auto& state = app.guild_pages();
    const auto& call = app.shell_layout().call;
    const auto* stream = page_stream(app, channel_id);
    pages::VoiceViewInputs in{.theme = frame.theme,
                              .channel_name = channel_name(store, channel_id),
                              .permissions = guild ? store.guild_permissions(*guild) : 0,
                              .in_this_call = call && call->channel == channel_id,
                              .page_stream = stream != nullptr,
                              .chat_open = state.voice_chat_open,
                              .occupants = occupants_of(store, channel_id)};
    if (in.in_this_call) {
        in.call_state_word = call->stage;
        // Whole seconds, cut and not rounded: 75.9 s gives 75. A call without a start time leaves
        // the field unset.
        if (call->started)
            in.call_seconds = std::chrono::duration_cast<std::chrono::seconds>(app.now() - *call->started).count();
    }
    if (call && call->channel != channel_id) in.other_call_channel = channel_name(store, call->channel);
    const bool can_invite = (in.permissions & pages::kCreateInstantInvite) != 0;

    pages::VoiceViewOutputs out;
    pages::voice_channel_view(in, rect, out);
    if (out.tiles) {
        const call_ui::Box content{out.tiles->x0, out.tiles->y0, out.tiles->x1, out.tiles->y1};
        call_ui::Box area = call_ui::stream_viewer(app, frame.theme.text_normal, content);
        // An area handed back unchanged means the viewer took no room; only then may the focused
        // camera claim some. The grid gets whatever is left.
        if (area == content) area = call_ui::focused_camera(app, content, channel_id);
        // The grid offers its invite only while no stream is on the page. A click there joins the
        // view's own invite flag, so both open the same dialog below.
        if (call_ui::video_grid(app, frame.theme, area, channel_id, guild, can_invite && !stream).invite)
            out.invite = true;
    }
    if (stream)
        call_ui::stream_header(app, frame.theme, guild, channel_id, out.name_right, out.buttons_edge, rect.y0 + 24,
                               {.streamer = stream->streamer, .viewers = stream->viewer_ids, .show_channel_glyph = true});
    if (out.control_bar)
        call_ui::control_bar(app, frame.theme,
                             {out.control_bar->x0, out.control_bar->y0, out.control_bar->x1, out.control_bar->y1},
                             can_invite);
    if (out.chat) side_chat(app, frame, chat, *out.chat);
    // Flipped after the column was drawn, so the new layout shows from the next frame on.
    if (out.toggle_chat) state.voice_chat_open = !state.voice_chat_open;
    if (out.join && app.panel_slots().join_voice) app.panel_slots().join_voice(app, channel_id);
    if (out.invite) open_invite_dialog(app, channel_id);
    // The call's time advances without any input, so the page asks for another frame each second
    // while it shows the current call.
    if (in.in_this_call) app.request_frame_after(std::chrono::milliseconds(1000));
}

}  // namespace kestrava::app
