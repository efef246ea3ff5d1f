#include "settings/account_settings.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <string>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "persistence/local_prefs.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "settings/host.hpp"
#include "ui/animation_switches.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::settings {

namespace json = boost::json;

namespace {

const json::object* settings_object(const Host& host) {
    const Answer* stored = host.result(kSettingsKey);
    if (!stored || !*stored) return nullptr;
    return (*stored)->if_object();
}

std::optional<std::uint64_t> whole_number(const json::value& value) {
    if (!value.is_number()) return std::nullopt;
    boost::system::error_code error;
    const auto number = value.to_number<std::uint64_t>(error);
    if (error) return std::nullopt;
    return number;
}

}  // namespace

std::optional<json::value> account_setting_value(const Host& host, std::string_view key) {
    const json::object* object = settings_object(host);
    if (!object) return std::nullopt;
    const json::value* member = object->if_contains(key);
    if (!member) return std::nullopt;
    return *member;
}

bool user_setting_bool(const Host& host, std::string_view key, bool fallback) {
    const auto value = account_setting_value(host, key);
    return value && value->is_bool() ? value->get_bool() : fallback;
}

void set_account_setting(Host& host, std::string_view key, json::value value) {
    if (key == "locale" && value.is_string()) {
        const std::string locale(value.get_string());
        host.send({backend::Command::SetAccountLocale{locale}});
        i18n::set_language(locale);
    }
    if (const json::object* object = settings_object(host)) {
        json::object changed = *object;
        changed[key] = value;
        host.replace_result(std::string(kSettingsKey), json::value(std::move(changed)));
    }
    sync_animation_settings(host);
    json::object body;
    body[key] = std::move(value);
    host.start_request("us:patch", backend::HttpMethod::patch, "/users/@me/settings", json::value(std::move(body)));
}

bool synced_available(Host& host) {
    const auto* raw = host.raw_settings();
    return host.demo() || (raw && !raw->empty());
}

bool synced_bool(Host& host, discord::settings_proto::Path path, bool fallback) {
    const auto* raw = host.raw_settings();
    const auto value = raw ? raw->uint(path) : std::nullopt;
    return value ? *value != 0 : fallback;
}

void account_switch(Host& host, const style::Theme& theme, std::string_view title, std::string_view description,
                    std::string_view key) {
    if (const auto flipped = ui::settings::row(theme, title, description, user_setting_bool(host, key, true)))
        set_account_setting(host, key, boost::json::value(*flipped));
}

void synced_switch(Host& host, const style::Theme& theme, std::string_view title, std::string_view description,
                   discord::settings_proto::Path path, bool fallback) {
    if (const auto flipped = ui::settings::row(theme, title, description, synced_bool(host, path, fallback)))
        set_synced_setting(host, path, {discord::settings_proto::SettingValue::WrappedBool{*flipped}});
}

void set_synced_setting(Host& host, discord::settings_proto::Path path, const discord::settings_proto::SettingValue& value) {
    auto* raw = host.raw_settings();
    const std::optional<std::string> patch = raw ? raw->set(path, value) : std::nullopt;
    if (!patch) {
        const std::string reason = raw ? std::string(i18n::tr("the setting isn't stored in a form Kestrava can change"))
                                       : std::string(i18n::tr("your synced settings haven't loaded yet"));
        host.push_toast(i18n::tr_args("Couldn't change that setting: {e}", {{"e", reason}}), true);
        return;
    }
    host.start_request("us:proto", backend::HttpMethod::patch, "/users/@me/settings-proto/1",
                      json::value(json::object{{"settings", *patch}}));
}

void sync_animation_settings(Host& host) {
    ui::animation::set_animate_emoji(user_setting_bool(host, "animate_emoji", true));
    std::uint64_t mode = 0;
    if (const auto* raw = host.raw_settings()) {
        mode = raw->uint(discord::settings_proto::SettingPath::sticker_animation).value_or(0);
    } else {
        const auto value = account_setting_value(host, "animate_stickers");
        const auto number = value ? whole_number(*value) : std::nullopt;
        if (!number) return;
        mode = *number;
    }
    const auto clamped = static_cast<std::uint8_t>(std::min<std::uint64_t>(mode, 2));
    prefs::ANIMATE_STICKERS.store(clamped, std::memory_order_relaxed);
    if (host.prefs().animate_stickers == clamped) return;
    host.prefs().animate_stickers = clamped;
    host.save_prefs();
}

bool account_settings_ready(Host& host, const style::Theme& theme) {
    const Answer* stored = host.result(kSettingsKey);
    if (stored && *stored) return true;
    if (!stored) {
        interaction_spinner(theme);
        return false;
    }
    if (ui::settings::load_failure_row(
            theme, i18n::tr_args("Couldn't load your settings: {e}", {{"e", stored->error().text}}), i18n::marked("Try again")))
        host.start_request(kSettingsKey, backend::HttpMethod::get, "/users/@me/settings");
    return false;
}

void interaction_spinner(const style::Theme& theme) { ui::settings::loading_spinner(theme, ImGui::GetFrameHeight(), false); }

std::optional<bool> consent_value(const Host& host, std::string_view name) {
    const Answer* stored = host.result(kConsentKey);
    if (!stored || !*stored) return std::nullopt;
    const json::object* consents = (*stored)->if_object();
    const json::value* consent = consents ? consents->if_contains(name) : nullptr;
    const json::object* fields = consent ? consent->if_object() : nullptr;
    const json::value* consented = fields ? fields->if_contains("consented") : nullptr;
    if (!consented || !consented->is_bool()) return std::nullopt;
    return consented->get_bool();
}

void set_consent(Host& host, std::string_view name, bool consented) {
    const Answer* stored = host.result(kConsentKey);
    if (stored && *stored && (*stored)->is_object()) {
        json::object consents = (*stored)->get_object();
        if (json::object* fields = consents[name].if_object()) {
            (*fields)["consented"] = consented;
            host.replace_result(std::string(kConsentKey), json::value(std::move(consents)));
        }
    }
    json::array named{json::string(name)};
    json::object body{{"grant", consented ? named : json::array{}}, {"revoke", consented ? json::array{} : named}};
    host.start_request("us:consent-post", backend::HttpMethod::post, "/users/@me/consent", json::value(std::move(body)));
}

std::size_t synced_choice_index(std::uint64_t current, const std::array<SyncedChoice, 3>& choices) {
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].first == current) return i;
    return 0;
}

}  // namespace kestrava::settings
