#include "settings/host.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <string>

#include <boost/json/object.hpp>

#include "discord/settings_proto/user_settings.hpp"
#include "i18n/i18n.hpp"
#include "settings/account_settings.hpp"
#include "settings/page_table.hpp"
#include "settings/plugins_page.hpp"
#include "settings/window.hpp"
#include "ui/chips.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "ui/layers.hpp"
#include "ui/modal.hpp"
#include "util/base64.hpp"

namespace kestrava::settings {

namespace {

namespace json = boost::json;

constexpr std::string_view kProtoGetKey = "us:proto-get";
constexpr std::string_view kProtoPath = "/users/@me/settings-proto/1";

void take_patch_answer(Host& host) {
    auto saved = take_save_answer(host, "us:patch", kSettingsKey, "/users/@me/settings");
    if (!saved || !saved->is_object()) return;
    host.replace_result(std::string(kSettingsKey), std::move(*saved));
    sync_animation_settings(host);
}

void take_proto_answer(Host& host) {
    auto answer = host.take_result("us:proto");
    if (!answer || *answer) return;
    host.push_toast(i18n::tr_args("Couldn't save that setting: {e}", {{"e", answer->error().text}}), true);
    host.start_request(kProtoGetKey, backend::HttpMethod::get, std::string(kProtoPath));
}

void take_proto_read(Host& host) {
    auto answer = host.take_result(kProtoGetKey);
    if (!answer || !*answer) return;
    const json::object* object = (*answer)->if_object();
    const json::value* settings = object ? object->if_contains("settings") : nullptr;
    if (!settings || !settings->is_string()) return;
    const auto bytes = util::base64_decode(settings->get_string());
    if (!bytes) return;
    auto decoded = discord::settings_proto::decode_wire(*bytes);
    if (!decoded) return;
    host.adopt_synced_settings(std::move(*decoded));
}

}  // namespace

void open_settings(SettingsWindow& window, UserSettingsPage page, std::optional<std::size_t> section) {
    window.settings_page = page;
    window.settings_open = true;
    if (section) {
        window.tracking.pending_jump = section;
        window.current_section = *section;
    }
}

void close_settings(SettingsWindow& window) {
    write_pending_plugin_save(window, true, 0);
    window.settings_open = false;
    window.account.reset();
    window.reveal_email = false;
    window.profile_edit.reset();
}

void take_settings_answers(Host& host) {
    take_patch_answer(host);
    take_proto_answer(host);
    take_proto_read(host);
}

bool keep_open_flag(Host& host) {
    auto& window = host.window();
    if (window.seen_open == window.settings_open) return false;
    window.seen_open = window.settings_open;
    if (window.settings_open && !host.demo()) host.start_request(kProtoGetKey, backend::HttpMethod::get, std::string(kProtoPath));
    return window.settings_open;
}

void ensure_page_data(Host& host) {
    host.request_once(kSettingsKey, "/users/@me/settings");
    host.request_once("us:me", "/users/@me");
    host.request_once("us:connections", "/users/@me/connections");
}

void stop_unwatched_camera_test(Host& host) {
    auto& window = host.window();
    if (window.settings_open && window.settings_page == UserSettingsPage::voice_video) {
        window.camera_test_owed = true;
        return;
    }
    if (!window.camera_test_owed || host.camera_preview_open()) return;
    window.camera_test_owed = false;
    host.stop_camera_preview();
}

void settings_window_step(Host& host, const style::Theme& theme) {
    take_settings_answers(host);
    const bool just_opened = keep_open_flag(host);
    stop_unwatched_camera_test(host);
    auto& state = host.window();
    if (!state.settings_open) return;
    ensure_page_data(host);
    if (!ui::has_context()) return;
    const bool blocked = host.dialog_over_window();
    // A drop-down or dialog in front of the window takes Escape itself.
    bool close = !blocked && ui::escape_pressed_for(kWindowArea);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const WindowRect rect = window_rect(screen.x, screen.y);
    std::optional<ui::DimCover> cover;
    if (theme.bg_primary.a == 255) cover = ui::DimCover{{rect.x0, rect.y0}, {rect.x1, rect.y1}, kWindowRounding};
    ui::modal_backdrop("settings_dim", 0xAA, cover);
    // The press that opened the window (the account panel's gear lies outside it) doesn't close it, nor
    // one on a floating window in front (the request log moved past the window's edge): that takes the keyboard.
    if (!blocked && !just_opened)
        close = close || (ui::clicked_outside({rect.x0, rect.y0}, {rect.x1, rect.y1}) && !ui::keyboard_covered(kWindowArea));
    window(host, rect, theme, close);
    if (close) close_settings(state);
}

}  // namespace kestrava::settings
