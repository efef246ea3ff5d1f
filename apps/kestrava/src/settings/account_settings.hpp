#pragma once
// How the settings pages read and write the account's settings: the
// service's settings object ("us:settings"), the synced settings message and
// the two animation switches that follow them. Writes are optimistic: the
// cached copy changes at once and the request's answer is the host's.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include <boost/json/value.hpp>

#include "discord/settings_proto/raw_settings.hpp"
#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

inline constexpr std::string_view kSettingsKey = "us:settings";
inline constexpr std::string_view kConsentKey = "us:consent";

// A copy of one member of the loaded settings object; none while not loaded,
// failed, not an object or without the member.
std::optional<boost::json::value> account_setting_value(const Host& host, std::string_view key);
// The member's bool, else `fallback`.
bool user_setting_bool(const Host& host, std::string_view key, bool fallback);
// "locale" with a text switches the interface language and the request locale first.
void set_account_setting(Host& host, std::string_view key, boost::json::value value);
// The synced settings can be read and changed: in demo mode, or once they hold a field.
bool synced_available(Host& host);
// The flag at `path` (a number or an unsigned wrapper, non-zero is on), else `fallback`.
bool synced_bool(Host& host, discord::settings_proto::Path path, bool fallback);
// Switch rows bound to an account setting (on when absent) and to a synced flag.
void account_switch(Host& host, const style::Theme& theme, std::string_view title, std::string_view description,
                    std::string_view key);
void synced_switch(Host& host, const style::Theme& theme, std::string_view title, std::string_view description,
                   discord::settings_proto::Path path, bool fallback);
// Writes the synced settings and sends the patch; an encoding failure is toasted.
void set_synced_setting(Host& host, discord::settings_proto::Path path, const discord::settings_proto::SettingValue& value);
// The emoji and sticker animation switches from the account's settings.
void sync_animation_settings(Host& host);

// A spinner as large as the toolkit's interaction height, at the cursor.
void interaction_spinner(const style::Theme& theme);

// Draws the spinner or the error with "Try again" while the settings are not
// there; true once they are.
bool account_settings_ready(Host& host, const style::Theme& theme);

// The consent's "consented" in the loaded consents; none while not loaded,
// failed or not a bool.
std::optional<bool> consent_value(const Host& host, std::string_view name);
// Caches the consent's new value and posts the grant or revoke of it.
void set_consent(Host& host, std::string_view name, bool consented);

using SyncedChoice = std::pair<std::uint64_t, std::string_view>;
// The index of `current` among the choices; 0 when none matches.
std::size_t synced_choice_index(std::uint64_t current, const std::array<SyncedChoice, 3>& choices);

}  // namespace kestrava::settings
