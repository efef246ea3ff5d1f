/*
 * Ends a login within a time limit and carries the account's synced settings into the presence and
 * the interface. The settings path starts with settings_read_task or a direct call to
 * apply_account_settings, which keeps the raw settings, fills the presence through
 * apply_settings_presence and then sends the event. custom_status_activity builds the activity for
 * a custom status and looks its emoji up in a list such as ready_custom_emoji makes from READY.
 */
#include "backend/account_tasks.hpp"

#include <algorithm>
#include <variant>

#include <boost/asio/experimental/awaitable_operators.hpp>

#include "backend/error.hpp"
#include "backend/voice_callbacks.hpp"
#include "discord/model/guild.hpp"
#include "i18n/i18n.hpp"
#include "util/log.hpp"

namespace kestrava::backend {
namespace {

using boost::asio::awaitable;

// The logout's outcome, or none when the time ran out first.
awaitable<std::optional<discord::http::Result<void>>> logout_within(const discord::http::Http& http) {
    using namespace boost::asio::experimental::awaitable_operators;
    auto clock = discord::http::clock();
    // Whichever side finishes first cancels the other. A logout that fails is also a finish,
    // because its Result carries the error without throwing, so index 0 covers success and refusal
    // alike and the timer alone leads to none.
    auto raced = co_await (http.logout() || clock->sleep(kLogoutTimeout));
    if (auto* ended = std::get_if<0>(&raced)) co_return std::move(*ended);
    co_return std::nullopt;
}

}  // namespace

awaitable<void> logout_task(discord::http::Http http, EventSink sink, std::optional<std::string> reply_key) {
    // Read once at the start: a login already refused needs no request, and the reply then carries
    // no error.
    const bool already_refused = http.refused();
    std::optional<Error> error;
    if (already_refused) {
        task_logger().info("logout: Discord had already ended this login");
    } else if (auto ended = co_await logout_within(http); !ended) {
        task_logger().warn("logout: no answer from Discord; the session stays listed under Devices until it is logged "
                      "out there");
        error = Error::local(std::string(i18n::tr("no answer from Discord")));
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

std::vector<CustomEmoji> ready_custom_emoji(const boost::json::value& ready) {
    std::vector<CustomEmoji> found;
    // Each by the emoji record's reader: one that does not read, or has no id, is left out.
    for (const auto* value : ready_emoji_search(ready, std::nullopt)) {
        auto emoji = discord::model::GuildEmoji::visit_value_object_ref(*value);
        if (!emoji || !emoji->id) continue;
        found.push_back({*emoji->id, emoji->name.value_or(""), emoji->animated, emoji->available.value_or(true)});
    }
    return found;
}

boost::json::value custom_status_activity(const discord::settings_proto::CustomStatus& status,
                                          std::span<const CustomEmoji> emoji) {
    boost::json::object activity{{"type", 4}, {"name", "Custom Status"}, {"emoji", nullptr}};
    if (status.emoji_id || status.emoji_name) {
        // Example: a status with id 42 and name "hi" gives {"id": "42", "name": "wave",
        // "animated": true} when the list has a usable, animated entry 42 called "wave". Without
        // such an entry the name stays "hi" and animated stays false. The id is sent as a string.
        boost::json::object shown{{"id", nullptr}, {"name", status.emoji_name.value_or("")}, {"animated", false}};
        if (status.emoji_id) {
            shown["id"] = std::to_string(*status.emoji_id);
            const auto known = std::ranges::find_if(emoji, [&](const CustomEmoji& e) { return e.id.get() == *status.emoji_id; });
            if (known != emoji.end() && known->usable) {
                shown["name"] = known->name;
                shown["animated"] = known->animated;
            }
        }
        activity["emoji"] = std::move(shown);
    }
    if (!status.text.empty()) activity["state"] = status.text;
    if (status.expires_at_ms) activity["timestamps"] = boost::json::object{{"end", *status.expires_at_ms}};
    boost::json::object metadata;
    if (status.details) {
        activity["details"] = *status.details;
        metadata["label"] = *status.details;
    }
    // Present even without a label, as an empty object.
    activity["metadata"] = std::move(metadata);
    return activity;
}

void apply_settings_presence(PresenceState& presence, const discord::settings_proto::UserSettings& settings,
                             std::span<const CustomEmoji> emoji) {
    std::optional<boost::json::value> custom;
    if (const auto& status = settings.custom_status) custom = custom_status_activity(*status, emoji);
    // 60 stands in when the settings hold no timeout. The value is capped before it is narrowed to
    // 32 bits, since 4294967296 would otherwise wrap to 0.
    const auto idle = settings.raw.uint(discord::settings_proto::SettingPath::afk_timeout).value_or(60);
    presence.set_from_settings(settings.status, std::move(custom),
                               static_cast<std::uint32_t>(std::min<std::uint64_t>(idle, 4294967295u)));
}

void apply_account_settings(const EventSink& sink, PresenceState* presence, AccountSettings& account,
                            discord::settings_proto::UserSettings settings, bool apply_status) {
    // The raw settings are copied first, because the last step moves the whole object into the
    // event.
    account.raw = settings.raw;
    if (presence) apply_settings_presence(*presence, settings, account.emoji);
    sink.send({Event::SettingsLoaded{std::move(settings), apply_status}});
}

boost::asio::awaitable<void> settings_read_task(TaskContext context, std::shared_ptr<PresenceState> presence,
                                                std::shared_ptr<AccountSettings> account) {
    auto settings = co_await context.http.settings_proto();
    if (!settings) {
        task_logger().warn("settings: couldn't read account settings: {}", settings.error().text());
        co_return;
    }
    // Without a shared record a temporary one serves this call; its emoji list is empty, so a
    // custom emoji keeps the name stored in the status.
    if (!account) account = std::make_shared<AccountSettings>();
    apply_account_settings(context.sink, presence.get(), *account, std::move(*settings));
}

}  // namespace kestrava::backend
