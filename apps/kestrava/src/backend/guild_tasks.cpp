#include "backend/guild_tasks.hpp"

#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "util/json_text.hpp"
#include "util/log.hpp"

namespace kestrava::backend {
namespace {

namespace json = boost::json;
using boost::asio::awaitable;

// A call whose success is a plain notice and whose failure is a toast.
awaitable<void> notice_or_toast(TaskContext context, std::string method, std::string path,
                                std::optional<json::value> body, std::string_view notice,
                                std::string_view failure) {
    auto answer = co_await context.http.send(std::move(method), std::move(path), std::move(body));
    if (!answer)
        send_failure_toast(context.sink, failure, error_text(answer.error()));
    else if (!notice.empty())
        context.sink.send({Event::Notice{std::string(notice)}});
}

// The member `key` of an answer as compact JSON; "null" when it has none.
std::string member_text(const json::value& answer, std::string_view key) {
    const auto* object = answer.if_object();
    const auto* member = object ? object->if_contains(key) : nullptr;
    return member ? util::json::to_text(*member) : std::string("null");
}

}  // namespace

std::string audit_reason_encode(std::string_view reason) {
    std::string encoded;
    encoded.reserve(reason.size());
    for (char c : reason) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || byte == '%')
            encoded += fmt::format("%{:02X}", byte);
        else
            encoded += c;
    }
    return encoded;
}

awaitable<void> change_role_task(TaskContext context, Command::ChangeRole command) {
    auto path = fmt::format("/guilds/{}/members/{}/roles/{}", command.guild_id.get(), command.user_id.get(),
                            command.role_id.get());
    auto changed = co_await context.http.send(command.add ? "PUT" : "DELETE", std::move(path), std::nullopt);
    if (!changed) {
        send_failure_toast(context.sink, i18n::marked("Couldn't change the role: {e}"), error_text(changed.error()));
        co_return;
    }
    // The member's profile in that server, read again with the new roles.
    auto profile = co_await context.http.user_profile(command.user_id, command.guild_id);
    context.sink.send(
        {Event::UserProfileLoaded{command.guild_id, command.user_id, outcome_of(std::move(profile))}});
}

awaitable<void> save_channel_task(TaskContext context, Command::SaveChannel command) {
    co_await notice_or_toast(std::move(context), "PATCH", fmt::format("/channels/{}", command.channel_id.get()),
                             std::move(command.body), i18n::marked("Channel saved."), i18n::marked("Couldn't save the channel: {e}"));
}

awaitable<void> delete_channel_task(TaskContext context, Command::DeleteChannel command) {
    co_await notice_or_toast(std::move(context), "DELETE", fmt::format("/channels/{}", command.channel_id.get()),
                             std::nullopt, i18n::marked("Channel deleted."), i18n::marked("Couldn't delete the channel: {e}"));
}

awaitable<void> create_channel_task(TaskContext context, Command::CreateChannel command) {
    co_await notice_or_toast(std::move(context), "POST", fmt::format("/guilds/{}/channels", command.guild_id.get()),
                             std::move(command.body), i18n::marked("Created."), i18n::marked("Couldn't create it: {e}"));
}

awaitable<void> leave_guild_task(TaskContext context, Command::LeaveGuild command) {
    json::object body;
    body["lurking"] = false;
    co_await notice_or_toast(std::move(context), "DELETE", fmt::format("/users/@me/guilds/{}", command.guild_id.get()),
                             json::value(std::move(body)), "", i18n::marked("Couldn't leave the server: {e}"));
}

awaitable<void> leave_group_task(TaskContext context, Command::LeaveGroup command) {
    auto path = fmt::format("/channels/{}?silent={}", command.channel_id.get(), command.silent ? "true" : "false");
    auto answer = co_await context.http.send("DELETE", std::move(path), std::nullopt);
    if (!answer)
        send_failure_toast(context.sink, i18n::marked("Couldn't leave the group: {e}"), error_text(answer.error()));
    else
        context.sink.send({Event::ChannelLeft{command.channel_id}});
}

awaitable<void> load_guild_profile_task(TaskContext context, Command::LoadGuildProfile command) {
    auto answer =
        co_await context.http.send("GET", fmt::format("/guilds/{}/profile", command.guild_id.get()), std::nullopt);
    Outcome<discord::model::GuildProfile> result = std::unexpected(Error::local(""));
    if (!answer) {
        result = std::unexpected(Error::from(answer.error()));
    } else {
        static auto logger = util::log::logger("discord::http");
        if (logger->should_log(spdlog::level::debug))
            logger->debug("guild profile {}: traits {} features {}", command.guild_id.get(),
                          member_text(*answer, "traits"), member_text(*answer, "features"));
        auto read = discord::model::GuildProfile::deserialize_value(std::move(*answer));
        if (read)
            result = std::move(*read);
        else
            result = std::unexpected(Error::local(read.error().text()));
    }
    context.sink.send({Event::GuildProfileLoaded{command.guild_id, std::move(result)}});
}

awaitable<void> save_guild_setting_task(TaskContext context, Command::SaveGuildSetting command) {
    json::object body;
    body["guilds"] = std::move(command.settings);
    co_await notice_or_toast(std::move(context), "PATCH", "/users/@me/guilds/settings", json::value(std::move(body)),
                             "", i18n::marked("Couldn't save the server setting: {e}"));
}

awaitable<void> moderation_action_task(TaskContext context, Command::ModerationAction command) {
    discord::http::Headers headers;
    headers.push_back({"X-Audit-Log-Reason", audit_reason_encode(command.reason)});
    auto answer = co_await context.http.call(std::string(method_name(command.method)), std::move(command.path),
                                             std::move(command.body), std::move(headers));
    answer_key(context.sink, std::move(command.key), std::move(answer));
}

}  // namespace kestrava::backend
