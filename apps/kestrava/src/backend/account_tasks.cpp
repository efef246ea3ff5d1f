#include "backend/account_tasks.hpp"

#include <variant>

#include <boost/asio/experimental/awaitable_operators.hpp>

#include "backend/error.hpp"
#include "util/log.hpp"

namespace kestrava::backend {
namespace {

using boost::asio::awaitable;

// The logout's outcome, or none when the time ran out first.
awaitable<std::optional<discord::http::Result<void>>> logout_within(const discord::http::Http& http) {
    using namespace boost::asio::experimental::awaitable_operators;
    auto clock = discord::http::clock();
    auto raced = co_await (http.logout() || clock->sleep(kLogoutTimeout));
    if (auto* ended = std::get_if<0>(&raced)) co_return std::move(*ended);
    co_return std::nullopt;
}

}  // namespace

awaitable<void> logout_task(discord::http::Http http, EventSink sink, std::optional<std::string> reply_key) {
    const bool already_refused = http.refused();
    std::optional<Error> error;
    if (already_refused) {
        task_logger().info("logout: Discord had already ended this login");
    } else if (auto ended = co_await logout_within(http); !ended) {
        task_logger().warn("logout: no answer from Discord; the session stays listed under Devices until it is logged "
                      "out there");
        error = Error::local("no answer from Discord");
    } else if (!*ended) {
        error = Error::from(ended->error());
        task_logger().warn("logout: Discord didn't end the session ({}); it stays listed under Devices until it is "
                      "logged out there",
                      error->text);
    } else {
        task_logger().info("logout: the session was ended at Discord");
    }
    // A reply to the interface's own request, not an event of the login it ended.
    if (!reply_key) co_return;
    sink.for_session(std::nullopt).send({Event::LogoutDone{std::move(*reply_key), std::move(error)}});
}

void apply_settings_presence(PresenceState& presence, const discord::settings_proto::UserSettings& settings) {
    std::optional<boost::json::value> custom;
    if (const auto& status = settings.custom_status) {
        boost::json::object activity{{"type", 4}, {"name", "Custom Status"}, {"state", status->text}};
        if (status->emoji_id || status->emoji_name) {
            boost::json::object emoji;
            if (status->emoji_id) emoji["id"] = std::to_string(*status->emoji_id);
            if (status->emoji_name) emoji["name"] = *status->emoji_name;
            activity["emoji"] = std::move(emoji);
        }
        custom = std::move(activity);
    }
    static constexpr std::uint64_t kIdleTimeoutPath[] = {5, 6};
    const auto idle = settings.raw.uint(kIdleTimeoutPath).value_or(60);
    presence.set_from_settings(settings.status, std::move(custom),
                               static_cast<std::uint32_t>(std::min<std::uint64_t>(idle, 4294967295u)));
}

boost::asio::awaitable<void> settings_read_task(TaskContext context, std::shared_ptr<PresenceState> presence) {
    auto settings = co_await context.http.settings_proto();
    if (!settings) {
        task_logger().warn("settings: couldn't read account settings: {}", settings.error().text());
        co_return;
    }
    if (presence) apply_settings_presence(*presence, *settings);
    context.sink.send({Event::SettingsLoaded{std::move(*settings)}});
}

}  // namespace kestrava::backend
