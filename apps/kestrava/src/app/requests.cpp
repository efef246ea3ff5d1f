// App's keyed requests and toasts: every panel's way to the backend.

#include <utility>

#include "app/app.hpp"
#include "app/app_log.hpp"
#include "app/message_action_host.hpp"
#include "content/action_handler.hpp"
#include "content/interaction.hpp"
#include "app/settings_host.hpp"
#include "settings/account_settings.hpp"
#include "util/log.hpp"

namespace kestrava {

namespace {

constexpr std::string_view kUserSettingsKey = "us:settings";

}  // namespace

void App::start_request(std::string_view key, backend::HttpMethod method, std::string path,
                        std::optional<boost::json::value> body) {
    requests_.begin(key);
    send_command({backend::Command::Request{
        .key = std::string(key), .method = method, .path = std::move(path), .body = std::move(body)}});
}

void App::start_request_str(std::string_view key, backend::HttpMethod method, std::string_view path,
                            std::optional<boost::json::value> body) {
    start_request(key, method, std::string(path), std::move(body));
}

void App::request_once(std::string_view key, std::string path) {
    if (requests_.idle(key)) start_request(key, backend::HttpMethod::get, std::move(path));
}

void App::command_once(std::string_view key, backend::Command command) {
    if (!requests_.idle(key)) return;
    requests_.begin(key);
    send_command(std::move(command));
}

void App::start_command(std::string_view key, backend::Command command, std::string refused) {
    requests_.begin(key);
    if (!commands_.send(std::move(command))) requests_.apply(std::string(key), std::unexpected(backend::Error::local(std::move(refused))));
}

void App::ensure_user_settings() { request_once(kUserSettingsKey, "/users/@me/settings"); }

void App::start_upload_form(std::string_view key, std::string path,
                            std::vector<std::pair<std::string, std::string>> fields, backend::UploadFormFile file) {
    requests_.begin(key);
    send_command({backend::Command::UploadForm{
        .key = std::string(key), .path = std::move(path), .fields = std::move(fields), .file = std::move(file)}});
}

void App::remove_result_item(std::string_view key, std::uint64_t id) { requests_.remove_item(key, id); }

void App::apply_request_done(std::string key, app::RequestResult result) {
    if (key.starts_with(app::kInteractionPrefix) && !result) {
        log().warn("interaction: {}", result.error().text);
        app::MessageActionHost host(*this);
        content::interaction_request_failed(host, key);
    }
    const bool settings = key == kUserSettingsKey && result.has_value();
    requests_.apply(std::move(key), std::move(result));
    if (settings) settings::sync_animation_settings(*app::settings_host(*this));
}

void App::carry_out(std::vector<content::ChatAction> actions) {
    app::MessageActionHost host(*this);
    for (auto& action : actions) content::handle_message_action(host, std::move(action));
}

void App::push_toast(std::string text, bool is_error) {
    toasts_.push_back({.text = std::move(text), .created = options_.now(), .is_error = is_error});
}

}  // namespace kestrava
