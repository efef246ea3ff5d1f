// What the call plugs into the frame's panel slots and the call hosts'
// interface: joining, the rejoin bar, the voice panel above the account
// panel, leaving, deafening, watching and the voice preferences.
#include "call/call_plugs.hpp"

#include <imgui/imgui.h>

#include "account_menu/panel.hpp"
#include "app/app.hpp"
#include "call/call_upkeep.hpp"
#include "call/connected_panel.hpp"
#include "call/fullscreen_view.hpp"
#include "call/share_picker_view.hpp"
#include "call/stream_card.hpp"
#include "voice/session/camera_feeds.hpp"
#include "call/stream_previews.hpp"
#include "call/stream_viewer.hpp"
#include "call/streams.hpp"
#include "call/voice_call.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"

namespace kestrava::call {
namespace {

constexpr float kAccountPanel = 58.0f;

void toggle_deafen(App& app) {
    auto& prefs = app.prefs();
    const account_menu::SelfVoice before{.mute = prefs.self_mute, .deaf = prefs.self_deaf};
    const auto after = account_menu::after_deafen_toggle(before);
    play_call_cue(app, static_cast<std::uint8_t>(account_menu::deafen_toggle_cue(before)));
    prefs.self_mute = after.mute;
    prefs.self_deaf = after.deaf;
    app.mark_prefs_changed();
    apply_self_mute_deaf(app);
}

void apply_voice_prefs(const VoicePrefs& prefs) { voice::settings::set_audio_settings(audio_settings_for(prefs)); }

}  // namespace

void plug_call(App& app) {
    auto& slots = app.panel_slots();
    slots.join_voice = [](App& on, Id channel) { join_voice(on, channel); };
    slots.rejoin_notice = [](App&, const app::PanelFrame& frame) {
        if (!ui::has_context()) return app::RejoinChoice::none;
        const auto clicks = rejoin_offer(frame.theme, frame.rect);
        if (clicks.reconnect) return app::RejoinChoice::rejoin;
        if (clicks.dismiss) return app::RejoinChoice::dismiss;
        return app::RejoinChoice::none;
    };
    slots.user_area = [account = std::move(slots.user_area)](App& on, const app::PanelFrame& frame) {
        if (account) account(on, frame);
        if (!ui::has_context()) return;
        if (!connected_panel(on, frame.theme, frame.rect)) return;
        const float y = frame.rect.y1 - kAccountPanel + 0.5f;
        ImGui::GetWindowDrawList()->AddLine({frame.rect.x0, y}, {frame.rect.x1, y}, ui::imgui(frame.theme.border), 1.0f);
    };
    auto& interface = app.call().interface;
    interface.leave_voice = [&app] { leave_voice(app); };
    interface.toggle_deafen = [&app] { toggle_deafen(app); };
    interface.watch_stream_in_channel = [&app](std::uint64_t user, std::uint64_t channel) {
        watch_stream_in_channel(app, user, channel);
    };
    interface.stream_preview = [&app](const std::string& key) { return fetch_stream_preview(app, key); };
    interface.upload_stream_frames = [&app] { call_ui::update_stream_textures(app); };
    interface.stream_fullscreen = call_ui::fullscreen_stream;
    interface.share_picker = call_ui::share_picker;
    interface.stream_card = call_ui::stream_card;
    interface.activity_label = [&app](std::uint64_t user) { return activity_label(app, user); };
    interface.camera_fullscreen = [&app](const hosts::FullscreenView& view) {
        hosts::FullscreenView sized = view;
        const auto& video = app.call().video;
        const bool own = app.store().my_id() == Id{view.user};
        if (const auto& feeds = own ? video.own_camera : video.feeds)
            if (const auto latest = feeds->latest(view.user)) sized.width = latest->width, sized.height = latest->height;
        return call_ui::fullscreen_camera(sized);
    };
    interface.apply_voice_prefs = apply_voice_prefs;
    interface.save_voice_prefs = [](const VoicePrefs& prefs) { VoicePrefs::save(prefs, apply_voice_prefs); };
}

}  // namespace kestrava::call
