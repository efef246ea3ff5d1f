// App's account settings as the backend reports them.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <variant>

#include "app/app.hpp"
#include "app/app_log.hpp"
#include "app_clock.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "persistence/disk_cache.hpp"
#include "discord/http/server_base.hpp"
#include "i18n/i18n.hpp"
#include "settings/appearance_page.hpp"
#include "util/log.hpp"

namespace kestrava {

namespace {

// Once the cached account has been applied and its document handed back.
constexpr std::uint64_t kTrimAfterSnapshotMs = 500;

bool expired(const discord::settings_proto::CustomStatus& custom, std::chrono::system_clock::time_point now) {
    if (!custom.expires_at_ms) return false;
    const auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return now_ms >= 0 && static_cast<std::uint64_t>(now_ms) >= *custom.expires_at_ms;
}

}  // namespace

void App::take_settings(backend::Event::SettingsLoaded& loaded) {
    auto& settings = loaded.settings;
    // A settings update from the gateway leaves the status the user set here.
    if (!loaded.apply_status && user_settings_) {
        settings.status = std::move(user_settings_->status);
        settings.status_raw = std::move(user_settings_->status_raw);
        settings.custom_status = std::move(user_settings_->custom_status);
    }
    // The account's own choice, which the presence now sends; READY's sessions
    // may not know it (a compatible server reports offline until then).
    if (loaded.apply_status) store_.status = settings.status;
    log().info("settings: {} folders, status {}", settings.folders.size(), settings.status);
    const auto own_theme = settings::account_theme(user_settings_ ? &*user_settings_ : nullptr);
    user_settings_ = std::move(settings);
    if (settings::account_theme(&*user_settings_) != own_theme) css_theme_.due = true;
    show_synced_lists();
}

void App::show_cached_snapshot(const backend::Event::CachedSnapshot& cached) {
    // Only before the session's own READY, and only while a login is in use.
    if (!cached.snapshot || store_.me || login_.session.connection == ConnectionState::signed_out) return;
    const auto started = std::chrono::steady_clock::now();
    const boost::json::value& ready = cached.snapshot->value();
    const boost::json::object* object = ready.if_object();
    const boost::json::value* proto = object ? object->if_contains("user_settings_proto") : nullptr;
    if (const boost::json::string* text = proto ? proto->if_string() : nullptr)
        if (auto decoded = discord::settings_proto::decode(std::string_view(*text)))
            apply_user_settings(std::move(*decoded), false);
    store_.apply_ready(ready);
    schedule_trim(kTrimAfterSnapshotMs);  // the start-up document just read is freed
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    log().info("cache: showing {} servers and {} channels from the last session ({} ms; {} ms after start) while "
               "connecting",
               store_.guilds.size(), store_.channels.size(), spent.count(), app::ms_since_start());
}

void App::apply_user_settings(discord::settings_proto::UserSettings settings, bool apply_status) {
    backend::Event::SettingsLoaded loaded{.settings = std::move(settings), .apply_status = apply_status};
    take_settings(loaded);
}

void App::save_login(std::string token) {
    if (token.empty()) return;
    login_.session.token = std::move(token);
    commands_.send({backend::Command::SetToken{login_.session.token}});
    if (options_.demo || !store_.me) return;
    if (!login_.state.accounts.store_login(login_.state.saved, store_.me->id, login_.session.token,
                                           discord::server::base()))
        warn_login_not_kept();
}

void App::warn_login_not_kept() {
    std::string refused(i18n::tr("Kestrava couldn't save your login in the system's credential store, so you'll "
                                 "have to log in again next time."));
    if (std::ranges::none_of(toasts_, [&](const shell::Toast& toast) { return toast.text == refused; }))
        push_toast(std::move(refused), true);
}

void App::reapply_status() {
    // The backend sent the presence without a custom status that ran out.
    if (!user_settings_ || !user_settings_->custom_status) return;
    if (!expired(*user_settings_->custom_status, store_.clocks.utc())) return;
    log().info("settings: the custom status ended");
    user_settings_->custom_status.reset();
}

void App::set_status(std::string status, std::optional<CustomStatus> custom) {
    std::optional<discord::settings_proto::CustomStatus> saved;
    if (custom)
        saved = discord::settings_proto::CustomStatus{
            .text = custom->text,
            .emoji_id = custom->emoji_id ? std::optional(custom->emoji_id->get()) : std::nullopt,
            .emoji_name = custom->emoji_name,
            .expires_at_ms = custom->expires_at_ms,
            .details = {}};
    // A settings update from the gateway must not bring the old one back.
    if (user_settings_) {
        user_settings_->status = status;
        user_settings_->custom_status = saved;
    }
    store_.status = status;
    store_.custom_status = std::move(custom);
    send_command({backend::Command::SaveStatus{std::move(status), std::move(saved)}});
}

void App::take_add_server_result(backend::Event::AddServerResult& result) {
    // A captcha demand was taken by the captcha flow before this.
    auto& add_server = overlays_.add_server;
    if (!result.result) {
        log().warn("add server: {}", result.result.error().text);
        if (!add_server) {
            push_toast(std::string(i18n::tr_runtime(result.result.error().text)), true);
            return;
        }
        add_server->busy = false;
        add_server->error = result.result.error().text;
        return;
    }
    const bool joined = std::holds_alternative<backend::AddServerRequest::Join>(result.request.value);
    log().info("add server: {} {}", joined ? "joined" : "created", result.result->value_or(Id()).get());
    add_server.reset();
    // A server the store does not know yet is selected once it arrives.
    if (const auto& id = *result.result) {
        if (store_.guilds.contains(*id)) select_guild(*id);
        else overlays_.pending_guild = *id;
    }
}

}  // namespace kestrava
