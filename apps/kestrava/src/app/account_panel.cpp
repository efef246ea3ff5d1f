#include "app/account_panel.hpp"

#include "account_menu/panel.hpp"
#include "app/panel_slots.hpp"
#include "app/ui_sound.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "app/settings_host.hpp"
#include "hosts/voice_menu_host.hpp"
#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "util/log.hpp"

namespace kestrava::app {
namespace {

constexpr float kPanelHeight = 58.0f;

void paint_user_area(const style::Theme& theme, const layout::Rect& rect) {
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled({rect.x0, rect.y0}, {rect.x1, rect.y1}, ui::imgui(theme.bg_secondary_alt), 8.0f);
    list.AddRect({rect.x0 + 0.5f, rect.y0 + 0.5f}, {rect.x1 - 0.5f, rect.y1 - 0.5f}, ui::imgui(theme.border), 8.0f);
}

// The menu opens with its anchor and pass, and the own profile is asked for
// once per login unless it is loaded; a second press closes it.
void toggle_account_menu(App& app, ImVec2 anchor, bool& profile_asked) {
    auto& menu = app.account_menus().menu;
    if (menu) {
        menu.reset();
        return;
    }
    menu = account_menu::MenuState{.anchor = anchor, .opened_frame = app.frames(), .flags = {}};
    const auto& me = app.store().me;
    if (me && !profile_asked) {
        app.ask_profile({me->id, std::nullopt});
        profile_asked = true;
    }
}

// The new self-mute and self-deafen with its sound, kept in prefs.json and told to the call.
void set_self_voice(App& app, account_menu::SelfVoice voice, account_menu::VoiceCue cue) {
    play_ui_sound(app, static_cast<audio::CueKind>(cue));
    auto& prefs = app.prefs();
    prefs.self_mute = voice.mute;
    prefs.self_deaf = voice.deaf;
    app.mark_prefs_changed();
    if (app.shell_layout().call)
        app.send({backend::Command::SetSelfMuteDeaf{.self_mute = voice.mute, .self_deaf = voice.deaf}});
}

// The activity toggle's plugin is on: the panel offers its button, which
// reads the account's settings (asked for once).
bool activity_toggle_shown(App& app) {
    if (app.plugins().enabled_entry("GameActivityToggle") == nullptr) return false;
    app.request_once(settings::kSettingsKey, "/users/@me/settings");
    return true;
}

// The account setting the toggle flips (shared when absent).
bool sharing_activity(App& app) { return settings::user_setting_bool(*settings_host(app), "show_current_game", true); }

// The microphone's or the speaker's options menu, above its arrow; a second click closes it.
void toggle_options_menu(App& app, hosts::VoiceMenuKind kind, ImVec4 anchor) {
    hosts::toggle_voice_menu(app.call().hosts.voice_menu,
                             {.kind = kind,
                              .anchor = {anchor.x, anchor.y, anchor.z, anchor.w},
                              .opened_pass = static_cast<std::uint64_t>(ImGui::GetFrameCount())});
}

}  // namespace

std::optional<std::string> connection_line(ConnectionState state) {
    switch (state) {
    case ConnectionState::connecting: return std::string(i18n::tr("Connecting…"));
    case ConnectionState::reconnecting: return std::string(i18n::tr("Reconnecting…"));
    case ConnectionState::failed: return std::string(i18n::tr("Couldn't connect"));
    case ConnectionState::signed_out: return std::string(i18n::tr("Signed out"));
    case ConnectionState::connected: return std::nullopt;
    }
    return std::nullopt;
}

void plug_account_panel(App& app) {
    app.panel_slots().user_area = [profile_asked = false, asked_for = std::optional<Id>()](
                                      App& app, const PanelFrame& frame) mutable {
        paint_user_area(frame.theme, frame.rect);
        if (!ui::has_context()) return;  // no text stack without a window
        const Store& store = frame.view.store();
        const auto me = store.me ? std::optional(store.me->id) : std::nullopt;
        if (me != asked_for) {  // a new login asks for its own profile again
            profile_asked = false;
            asked_for = me;
        }
        auto line = connection_line(app.connection());
        if (!line && store.custom_status && !store.custom_status->text.empty()) line = store.custom_status->text;
        const std::string name = store.me ? discord::model::display_name(*store.me) : std::string();
        const account_menu::PanelView view{
            .theme = frame.theme,
            .me = store.me ? &*store.me : nullptr,
            .name = name,
            .avatar_url = store.me ? std::optional(store.me->avatar_or_default(64)) : std::nullopt,
            .status = store.status.empty() ? std::string_view("online") : std::string_view(store.status),
            .status_line = std::move(line),
            .muted = app.prefs().self_mute,
            .deafened = app.prefs().self_deaf,
            .sharing_activity = activity_toggle_shown(app) ? std::optional(sharing_activity(app)) : std::nullopt};
        const auto clicks = account_menu::account_panel(view, {frame.rect.x0, frame.rect.y1 - kPanelHeight},
                                                        {frame.rect.x1, frame.rect.y1});
        const account_menu::SelfVoice voice{.mute = app.prefs().self_mute, .deaf = app.prefs().self_deaf};
        if (clicks.person) toggle_account_menu(app, clicks.anchor, profile_asked);
        if (clicks.mute) set_self_voice(app, account_menu::after_mute_toggle(voice), account_menu::mute_toggle_cue(voice));
        if (clicks.deafen)
            set_self_voice(app, account_menu::after_deafen_toggle(voice), account_menu::deafen_toggle_cue(voice));
        if (clicks.input_options || clicks.output_options)
            toggle_options_menu(app, clicks.input_options ? hosts::VoiceMenuKind::account_microphone
                                                          : hosts::VoiceMenuKind::account_output,
                                clicks.options_anchor);
        if (clicks.activity)
            settings::set_account_setting(*settings_host(app), "show_current_game", boost::json::value(!sharing_activity(app)));
        if (clicks.settings) settings::open_settings(app.settings_window(), app.settings_window().settings_page);
    };
}

}  // namespace kestrava::app
