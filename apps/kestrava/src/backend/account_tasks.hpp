#pragma once
// Ending a login at the service, and reading the account's synced settings.

#include <chrono>
#include <optional>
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

// Reads the synced settings over REST (when the gateway brought none that
// decode) and sends SettingsLoaded; a failure is logged, nothing is sent.
boost::asio::awaitable<void> settings_read_task(TaskContext context, std::shared_ptr<PresenceState> presence);
// Puts the settings' status, custom status and away timeout into the presence.
void apply_settings_presence(PresenceState& presence, const discord::settings_proto::UserSettings& settings);

}  // namespace kestrava::backend
