#pragma once
// Ending a login at the service, and reading the account's synced settings.

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <vector>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "backend/event_sink.hpp"
#include "backend/presence_state.hpp"
#include "backend/task_frame.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "discord/http/http.hpp"

namespace kestrava::backend {

// The whole logout request, retries included, gets this long.
inline constexpr std::chrono::seconds kLogoutTimeout{8};

// Ends the login `http` holds at the service and logs how that went; then,
// when `reply_key` is given, answers LogoutDone under it whatever the outcome.
boost::asio::awaitable<void> logout_task(discord::http::Http http, EventSink sink,
                                         std::optional<std::string> reply_key);

// A custom emoji of READY's guilds, as a custom status needs it.
struct CustomEmoji {
    Id id;
    std::string name;
    bool animated = false;
    bool usable = true;  // "available" is not false
};
// Every custom emoji of READY's guilds.
std::vector<CustomEmoji> ready_custom_emoji(const boost::json::value& ready);

// The custom-status activity: "Custom Status", type 4, its emoji ({id, name,
// animated}, the name and flag completed from `emoji` when the entry with the
// same id is usable; null when none), "state", "timestamps" {"end"} and the
// label as "details" and "metadata" {"label"}.
boost::json::value custom_status_activity(const discord::settings_proto::CustomStatus& status,
                                          std::span<const CustomEmoji> emoji);

// What the backend keeps of the account's synced settings for one login:
// the last applied settings (the base a partial update patches) and READY's
// custom emoji. Shared with the settings read; used on the network thread only.
struct AccountSettings {
    std::optional<discord::settings_proto::RawSettings> raw;
    std::vector<CustomEmoji> emoji;
};

// Puts the settings' status, custom status and away timeout into the presence.
void apply_settings_presence(PresenceState& presence, const discord::settings_proto::UserSettings& settings,
                             std::span<const CustomEmoji> emoji = {});
// Applies decoded settings: kept as the account's, into the presence, and
// sent as SettingsLoaded (an update leaves the interface's status alone).
void apply_account_settings(const EventSink& sink, PresenceState* presence, AccountSettings& account,
                            discord::settings_proto::UserSettings settings, bool apply_status = true);

// Reads the synced settings over REST (when the gateway brought none that
// decode) and applies them; a failure is logged, nothing is sent.
boost::asio::awaitable<void> settings_read_task(TaskContext context, std::shared_ptr<PresenceState> presence,
                                                std::shared_ptr<AccountSettings> account = nullptr);

}  // namespace kestrava::backend
