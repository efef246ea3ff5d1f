#include "app/spotify_steps.hpp"

#include <chrono>
#include <utility>

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "overlays/dialog_frame.hpp"
#include "spotify/panel.hpp"
#include "ui/layers.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/host_frames.hpp"
#include "ui/keys.hpp"
#include "ui/modal.hpp"
#include "settings/account_settings.hpp"
#include "app/settings_host.hpp"
#include "util/log.hpp"

namespace kestrava::app {
namespace {

spdlog::logger& player_log() {
    static const auto logger = util::log::logger("kestrava::ui::spotify_player");
    return *logger;
}

void send_refresh(App& app) {
    app.send({backend::Command::SpotifyPlayer{.action = {backend::SpotifyAction::Refresh{}}}});
}

}  // namespace

void send_spotify(App& app, backend::SpotifyAction action) {
    spotify::apply_locally(app.spotify().player, action, app.now());
    app.send({backend::Command::SpotifyPlayer{.action = std::move(action)}});
}

void spotify_player_step(App& app, bool focused) {
    auto& layout = app.shell_layout();
    layout.spotify_experiment = app.prefs().experiments.spotify_player;
    layout.spotify_track_known = app.spotify().player.player.has_value();
    const auto step = spotify::tick(app.spotify().player,
                                    {.enabled = app.prefs().experiments.spotify_player,
                                     .connected = app.connection() == ConnectionState::connected,
                                     .focused = focused,
                                     .now = app.now()});
    if (step.refresh) send_refresh(app);
    if (step.redraw_soon) app.request_frame_after(std::chrono::milliseconds(500));
}

void spotify_presence_step(App& app) {
    if (app.demo() || app.connection() != ConnectionState::connected || !app.store().me) return;
    auto& upkeep = app.spotify().presence;
    const auto now = app.now();
    if (upkeep.refreshed_at && now - *upkeep.refreshed_at < std::chrono::seconds(5)) return;
    upkeep.refreshed_at = now;
    const bool show = settings::user_setting_bool(*settings_host(app), "show_current_game", true);
    app.send({backend::Command::SpotifyPresence{.user_id = app.store().me->id,
                                                .enabled = show,
                                                .reset = std::exchange(upkeep.refresh_requested, false)}});
}

void plug_spotify_panel(App& app) {
    auto& slots = app.panel_slots();
    slots.user_area = [below = std::move(slots.user_area)](App& on, const PanelFrame& frame) {
        const bool shown = on.shell_layout().spotify_experiment;
        auto& state = on.spotify().player;
        // The height the frame reserved at the top of the dock this frame.
        const float height = !shown ? 0.0f : on.shell_layout().spotify_track_known ? 112.0f : 56.0f;
        PanelFrame rest = frame;
        rest.rect.y0 += height;
        if (below) below(on, rest);
        if (!shown || !ui::has_context()) return;
        const layout::Rect rect{frame.rect.x0, frame.rect.y0, frame.rect.x1, frame.rect.y0 + height};
        auto asks = spotify::panel(state, frame.theme, rect, on.now());
        ImGui::GetWindowDrawList()->AddLine({rect.x0, rect.y1}, {rect.x1, rect.y1},
                                            ui::imgui(ui::Color32{19, 18, 17, 31}), 1.0f);
        if (asks.toggle_playlists && spotify::toggle_playlists(state))
            on.send({backend::Command::SpotifyPlayer{.action = {backend::SpotifyAction::LoadPlaylists{}}}});
        if (asks.command) send_spotify(on, std::move(*asks.command));
        if (asks.open_link && spotify::opens_in_spotify(*asks.open_link)) on.open_link(*asks.open_link);
    };
}

void open_play_on_spotify(App& app, std::string link, float x, float y) {
    app.spotify().link_menu = spotify::LinkMenu{.link = std::move(link), .x = x, .y = y};
}

void play_on_spotify_step(App& app, const FrameSteps& frame) {
    auto& menu = app.spotify().link_menu;
    if (!menu || !ImGui::GetCurrentContext()) return;
    bool chosen = false;
    // Over every window: it may open from the full profile, a modal drawn later in the frame.
    ui::AreaOptions options;
    options.order = ui::Order::tooltip;
    ui::area("##play-on-spotify", {menu->x, menu->y}, options, [&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 min = ImGui::GetCursorScreenPos();
        list.ChannelsSplit(2);
        list.ChannelsSetCurrent(1);
        ImGui::SetCursorScreenPos({min.x + 8, min.y + 8});
        ImGui::BeginGroup();
        chosen = spotify::play_on_spotify_menu(frame.theme);
        ImGui::EndGroup();
        const ImVec2 max{ImGui::GetItemRectMax().x + 8, ImGui::GetItemRectMax().y + 8};
        ImGui::Dummy({0, 8});
        list.ChannelsSetCurrent(0);
        ui::paint_panel(list, min, max, ui::channel_menu_frame(frame.theme).look);
        list.ChannelsMerge();
    });
    if (chosen && spotify::opens_in_spotify(menu->link)) app.open_link(menu->link);
    if (chosen || ui::escape_pressed()) menu.reset();
}

void take_spotify_state(App& app, backend::Event::SpotifyState& state) {
    if (!state.result) player_log().info("spotify controller: {}", state.result.error().text);
    spotify::on_player_state(app.spotify().player, std::move(state.result), app.now());
}

void take_spotify_playlists(App& app, backend::Event::SpotifyPlaylists& playlists) {
    spotify::on_playlists(app.spotify().player, std::move(playlists.result));
}

void take_spotify_refusal(App& app, const std::string& text) {
    app.push_toast(text, true);
    send_refresh(app);
}

}  // namespace kestrava::app
