#include "settings/host.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <string>

#include <boost/json/object.hpp>

#include "app/app.hpp"
#include "app/connections_section.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "i18n/i18n.hpp"
#include "settings/account_settings.hpp"
#include "settings/page_table.hpp"
#include "settings/window.hpp"
#include "ui/chips.hpp"
#include "ui/keys.hpp"
#include "ui/modal.hpp"
#include "util/base64.hpp"

namespace kestrava::settings {

namespace {

namespace json = boost::json;

constexpr std::string_view kProtoGetKey = "us:proto-get";
constexpr std::string_view kProtoPath = "/users/@me/settings-proto/1";

void take_patch_answer(App& app) {
    auto answer = app.take_result("us:patch");
    if (!answer) return;
    if (!*answer) {
        app.push_toast(i18n::tr_args("Couldn't save that setting: {e}", {{"e", answer->error().text}}), true);
        app.start_request(kSettingsKey, backend::HttpMethod::get, "/users/@me/settings");
        return;
    }
    if (!(*answer)->is_object()) return;
    app.replace_result(std::string(kSettingsKey), std::move(**answer));
    sync_animation_settings(app);
}

void take_proto_answer(App& app) {
    auto answer = app.take_result("us:proto");
    if (!answer || *answer) return;
    app.push_toast(i18n::tr_args("Couldn't save that setting: {e}", {{"e", answer->error().text}}), true);
    app.start_request(kProtoGetKey, backend::HttpMethod::get, std::string(kProtoPath));
}

void take_proto_read(App& app) {
    auto answer = app.take_result(kProtoGetKey);
    if (!answer || !*answer) return;
    const json::object* object = (*answer)->if_object();
    const json::value* settings = object ? object->if_contains("settings") : nullptr;
    if (!settings || !settings->is_string()) return;
    const auto bytes = util::base64_decode(settings->get_string());
    if (!bytes) return;
    auto decoded = discord::settings_proto::decode_wire(*bytes);
    if (!decoded) return;
    app.apply_user_settings(std::move(*decoded), false);
}

}  // namespace

void open_settings(App& app, UserSettingsPage page, std::optional<std::size_t> section) {
    auto& window = app.settings_window();
    window.settings_page = page;
    window.settings_open = true;
    if (section) {
        window.tracking.pending_jump = section;
        window.current_section = *section;
    }
}

void close_settings(App& app) {
    auto& window = app.settings_window();
    window.settings_open = false;
    window.account.reset();
    window.reveal_email = false;
    window.profile_edit.reset();
}

void take_settings_answers(App& app) {
    take_patch_answer(app);
    take_proto_answer(app);
    take_proto_read(app);
}

bool keep_open_flag(App& app) {
    auto& window = app.settings_window();
    if (window.seen_open == window.settings_open) return false;
    window.seen_open = window.settings_open;
    if (window.settings_open && !app.demo()) app.start_request(kProtoGetKey, backend::HttpMethod::get, std::string(kProtoPath));
    return window.settings_open;
}

void ensure_page_data(App& app) {
    app.request_once(kSettingsKey, "/users/@me/settings");
    app.request_once("us:me", "/users/@me");
    app.request_once("us:connections", "/users/@me/connections");
}

void stop_unwatched_camera_test(App& app) {
    auto& window = app.settings_window();
    if (window.settings_open && window.settings_page == UserSettingsPage::voice_video) {
        window.camera_test_owed = true;
        return;
    }
    if (!window.camera_test_owed || app.call().hosts.camera_preview_open) return;
    window.camera_test_owed = false;
    if (const auto& stop = app.call().interface.stop_camera_preview) stop();
}

void settings_window_step(App& app, const app::FrameSteps& frame) {
    take_settings_answers(app);
    const bool just_opened = keep_open_flag(app);
    stop_unwatched_camera_test(app);
    auto& state = app.settings_window();
    if (!state.settings_open) return;
    ensure_page_data(app);
    if (!app::widgets_ready()) return;
    const bool blocked = app::connections_dialog_open(app) || app.shortcuts_open();
    bool close = !blocked && ui::escape_pressed();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const WindowRect rect = window_rect(screen.x, screen.y);
    std::optional<ui::DimCover> cover;
    if (frame.theme.bg_primary.a == 255) cover = ui::DimCover{{rect.x0, rect.y0}, {rect.x1, rect.y1}, kWindowRounding};
    ui::modal_backdrop("settings_dim", 0xAA, cover);
    // The press that opened the window (the account panel's gear lies outside it) doesn't close it.
    if (!blocked && !just_opened) close = close || ui::clicked_outside({rect.x0, rect.y0}, {rect.x1, rect.y1});
    window(app, rect, frame.theme, close);
    if (close) close_settings(app);
}

}  // namespace kestrava::settings
