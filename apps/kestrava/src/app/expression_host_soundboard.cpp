// The soundboard pop-up in the frame: its lists, its place above the call's
// button, what it reports (a preview, a send, the volume) and its closes; the
// local playback of sounds and other users' sounds in the call.

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/call_host.hpp"
#include "app/expression_host.hpp"
#include "app/frame_steps.hpp"
#include "i18n/i18n.hpp"
#include "media/media_upkeep.hpp"
#include "picker/section.hpp"
#include "picker/soundboard_view.hpp"
#include "ui/keys.hpp"
#include "ui/modal.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {
namespace {

namespace sb = ui::soundboard;
namespace ex = ui::expression;
using discord::model::Id;

constexpr float kPopupWidth = 500.0f;
constexpr float kPopupHeight = 480.0f;  // 460 of content and the frame's margins
constexpr std::string_view kSendKey = "soundboard-send";

std::vector<sb::SoundboardSound> default_sounds(const App& app) {
    std::vector<sb::SoundboardSound> out;
    const auto* answer = app.result(sb::kDefaultsKey);
    if (!answer || !answer->has_value() || !answer->value().is_array()) return out;
    for (const auto& element : answer->value().get_array())
        if (auto sound = sb::SoundboardSound::from_value(element)) out.push_back(std::move(*sound));
    return out;
}

sb::SoundboardLists soundboard_lists(App& app, const sb::SoundboardCall& call) {
    const auto& state = app.expressions().pickers();
    sb::SoundboardLists lists;
    lists.call_server = call.server;
    lists.zovar = app.store().me && app.store().me->premium_type.value_or(0) != 0;
    lists.defaults = default_sounds(app);
    lists.loading = state.guild_sounds.empty() && lists.defaults.empty();
    // Servers with sounds that the store knows, with their icons.
    for (const auto& [id, sounds] : state.guild_sounds) {
        const auto guild = app.store().guilds.find(Id(id));
        if (sounds.empty() || guild == app.store().guilds.end()) continue;
        std::optional<std::string> icon;
        auto section_icon = ex::server_section_icon(id, guild->second.name, guild->second.icon);
        if (auto* image = std::get_if<ex::ServerIcon>(&section_icon)) icon = std::move(image->uri);
        lists.servers.push_back({id, guild->second.name, std::move(icon)});
    }
    sb::sort_server_sections(lists.servers, call.server);
    for (const auto& server : lists.servers) lists.server_sounds.push_back(state.guild_sounds.at(server.id));
    lists.frequent = sb::frequently_used(app.voice_prefs().sound_uses, lists.defaults, lists.server_sounds);
    return lists;
}

void save_voice_prefs(App& app) { VoicePrefs::save(app.voice_prefs(), apply_call_voice_prefs); }

void send_sound(App& app, const std::optional<sb::SoundboardCall>& call, const sb::SoundboardSound& sound) {
    switch (sb::send_refusal(call)) {
        case sb::SendRefusal::not_connected:
            app.push_toast(std::string(i18n::tr("Join a voice channel to use the soundboard.")), true);
            return;
        case sb::SendRefusal::deafened:
            app.push_toast(std::string(i18n::tr("You can't use the soundboard while deafened.")), true);
            return;
        case sb::SendRefusal::none: break;
    }
    app.start_request(kSendKey, backend::HttpMethod::post,
                      "/channels/" + std::to_string(call->channel) + "/send-soundboard-sound",
                      boost::json::value(sb::send_body(sound)));
    app.expressions().pickers().last_sent_sound = sb::LastSent{sound.sound_id.get(), app.now()};
    ++app.voice_prefs().sound_uses[sound.sound_id.get()];
    save_voice_prefs(app);
    app::preview_soundboard_sound(app, sound.sound_id, sound.volume);
}

// The call as the call's host plugged it in, else as the frame shows it.
std::optional<sb::SoundboardCall> current_call(App& app) {
    auto& state = app.expressions().pickers();
    if (state.call) return state.call();
    const auto& call = app.shell_layout().call;
    if (!call) return std::nullopt;
    sb::SoundboardCall out{.connected = call->connected, .self_deafened = app.prefs().self_deaf, .channel = call->channel.get()};
    if (const auto channel = app.store().channels.find(call->channel);
        channel != app.store().channels.end() && channel->second.guild_id)
        out.server = channel->second.guild_id->get();
    return out;
}

bool closes(const hosts::SoundboardPopup& popup, ex::Rect rect, std::uint64_t pass) {
    if (ui::escape_pressed()) return true;
    const ImGuiIO& io = ImGui::GetIO();
    const bool pressed = ImGui::IsMouseClicked(0) || ImGui::IsMouseClicked(1) || ImGui::IsMouseClicked(2);
    if (pass <= popup.opened_pass || !pressed || !ImGui::IsMousePosValid(&io.MousePos)) return false;
    const ex::Point at{io.MousePos.x, io.MousePos.y};
    return !rect.contains(at) && !popup.button.contains(at);
}

}  // namespace

void soundboard_step(App& app, const FrameSteps&) {
    if (auto answer = app.take_result(kSendKey); answer && !answer->has_value())
        app.push_toast(i18n::tr_args("Couldn't play the sound: {e}", {{"e", answer->error().text}}), true);
    auto& state = app.expressions().pickers();
    if (!state.soundboard) return;
    const std::optional<sb::SoundboardCall> call = current_call(app);
    if (!call) {
        state.soundboard.reset();
        return;
    }
    // Nothing else asks for the default sounds: without them a call without server sounds would load for ever.
    if (sb::default_sounds_wanted(true, app.result(sb::kDefaultsKey) != nullptr, app.in_flight(sb::kDefaultsKey)))
        app.request_once(sb::kDefaultsKey, std::string(sb::kDefaultsPath));
    const sb::SoundboardLists lists = soundboard_lists(app, *call);

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const hosts::SoundboardPopup popup = *state.soundboard;
    const float left = sb::popup_left(popup.button.left, popup.button.right, viewport->Pos.x,
                                      viewport->Pos.x + viewport->Size.x);
    const float bottom = popup.button.top - 8;
    const ex::Rect rect{left, bottom - kPopupHeight, left + kPopupWidth, bottom};
    const std::uint64_t pass = static_cast<std::uint64_t>(ImGui::GetFrameCount());
    const auto colors = ex::PickerColors::from(ui::current_ui_palette());

    float volume = app.voice_prefs().soundboard_volume;
    const sb::VolumeRow row{state.soundboard_volume_open, volume};
    sb::SoundboardActions actions;
    ui::PanelLook shadow;
    shadow.rounding = 8.0f;
    shadow.shadow_offset = 12.0f;
    shadow.shadow_blur = 24.0f;
    shadow.shadow_alpha = 90;
    floating_popup("##soundboard", rect, colors, 10.0f, [&] {
        actions = sb::soundboard_body(colors, {rect.left + 10, rect.top + 10}, lists, state.soundboard_query,
                                      pass <= popup.opened_pass + 1, &row);
    }, &shadow);

    float& kept = app.voice_prefs().soundboard_volume;
    if (std::abs(volume - kept) > 1.1920929e-7f || actions.volume_changed) kept = volume;
    if (actions.volume_changed) save_voice_prefs(app);
    if (actions.preview) app::preview_soundboard_sound(app, actions.preview->sound_id, actions.preview->volume);
    if (actions.send) send_sound(app, call, *actions.send);
    if (closes(popup, rect, pass)) state.soundboard.reset();
}

bool take_sound_file(App& app, std::string_view url, const backend::SharedBytes& bytes) {
    auto& previews = app.expressions().pickers().sound_previews;
    if (!previews || !sb::is_sound_url(url)) return false;
    std::optional<media::SharedBytes> file;
    if (bytes) file = media::SharedBytes::adopt(std::string(bytes->begin(), bytes->end()));
    if (file) app.media().audio().insert_clip(std::string(url), *file);
    previews->fetched(url, file);
    return true;
}

void on_soundboard_dispatch(App& app, std::string_view name, const boost::json::value& data) {
    sb::apply_sound_dispatch(app.expressions().pickers().guild_sounds, name, data);
}

void on_sound_effect(App& app, const boost::json::value& data) {
    const auto effect = sb::read_sound_effect(data);
    if (!effect || !app.store().me) return;
    auto& state = app.expressions().pickers();
    const std::optional<sb::SoundboardCall> call = current_call(app);
    if (sb::effect_plays(*effect, call, app.voice_prefs().local_mutes, state.last_sent_sound, app.store().me->id.get(),
                         app.now()))
        app::preview_soundboard_sound(app, Id(effect->sound), effect->volume);
}

void open_soundboard(App& app, float left, float top, float right, float bottom) {
    const auto pass = ImGui::GetCurrentContext() ? static_cast<std::uint64_t>(ImGui::GetFrameCount()) : app.frames();
    app.expressions().pickers().soundboard = hosts::SoundboardPopup{{left, top, right, bottom}, pass};
}

void preview_soundboard_sound(App& app, Id sound, float volume) {
    auto& state = app.expressions().pickers();
    if (!state.sound_previews) {
        state.sound_previews = std::make_unique<ui::soundboard::SoundPreviews>(ui::soundboard::SoundPreviews::Hooks{
            .cached = [&app](std::string_view url) { return app.media().audio().clip(url); },
            .play = [&app](media::SharedBytes bytes, float level) { app.media().audio().play_soundboard(std::move(bytes), level); },
            .fetch = [&app](std::string url) { app.send_command({backend::Command::LoadSound{std::move(url)}}); }});
    }
    const VoicePrefs& prefs = app.voice_prefs();
    state.sound_previews->preview(sound.get(),
                                  ui::soundboard::loudness(volume, prefs.soundboard_volume, prefs.output_volume));
}

}  // namespace kestrava::app
