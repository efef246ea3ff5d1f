#include "backend/server_tasks.hpp"

#include <charconv>

#include <boost/json/value.hpp>
#include <fmt/format.h>

#include "backend/json_access.hpp"
#include "discord/http/server_base.hpp"
#include "util/base64.hpp"
#include "util/json_text.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace kestrava::backend {
namespace {

namespace json = boost::json;
using boost::asio::awaitable;

// The server an invite leads to: "guild"."id", else "guild_id".
std::optional<Id> invite_guild(const json::value& invite) {
    const auto* guild = member(invite, "guild");
    if (auto id = decimal_text_id(guild ? member(*guild, "id") : nullptr)) return id;
    return decimal_text_id(member(invite, "guild_id"));
}

discord::http::Headers with_captcha(discord::http::Headers headers, const std::optional<CaptchaSolution>& captcha) {
    auto extra = discord::http::captcha_headers(captcha);
    headers.insert(headers.end(), extra.begin(), extra.end());
    return headers;
}

// The server joined through the invite, or why not.
awaitable<Outcome<std::optional<Id>>> join(const TaskContext& context, const AddServerRequest::Join& request,
                            const std::optional<CaptchaSolution>& captcha) {
    auto path = fmt::format("/invites/{}?inputValue={}&with_counts=true&with_expiration=true&with_permissions=true",
                            request.code, discord::http::percent_encode(request.input));
    auto invite = co_await context.http.send("GET", std::move(path), std::nullopt);
    if (!invite) {
        const auto* api = invite.error().api();
        if (api && api->status == 404) co_return std::unexpected(Error::local(std::string(i18n::tr(kInvalidInviteText))));
        co_return std::unexpected(Error::from(invite.error()));
    }
    auto guild = invite_guild(*invite);
    if (!guild) co_return std::unexpected(Error::local(std::string(i18n::tr(kNotServerInviteText))));

    json::object body;
    if (request.gateway_session_id) body["session_id"] = *request.gateway_session_id;
    discord::http::Headers headers;
    headers.push_back({"X-Context-Properties", join_context(*invite, *guild)});
    auto joined = co_await context.http.call("POST", fmt::format("/invites/{}", request.code),
                                             json::value(std::move(body)), with_captcha(std::move(headers), captcha));
    if (!joined) co_return std::unexpected(Error::from(joined.error()));
    co_return guild;
}

// The server made, or none when the service made one without naming it.
awaitable<Outcome<std::optional<Id>>> create(const TaskContext& context, const AddServerRequest::Create& request,
                                             const std::optional<CaptchaSolution>& captcha) {
    auto made = co_await context.http.call("POST", "/guilds", request.body, with_captcha({}, captcha));
    if (!made) co_return std::unexpected(Error::from(made.error()));
    auto id = decimal_text_id(member(*made, "id"));
    if (!id) task_logger().warn("add server: Discord made the server but its answer names no id");
    co_return id;
}

}  // namespace

std::optional<Id> decimal_text_id(const json::value* value) {
    if (!value || !value->is_string()) return std::nullopt;
    std::string_view text = value->get_string();
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return Id(number);
}

std::string join_context(const json::value& invite, Id guild_id) {
    const auto* channel = member(invite, "channel");
    const auto* channel_id = channel ? member(*channel, "id") : nullptr;
    const auto* channel_type = channel ? member(*channel, "type") : nullptr;
    json::object context;
    context["location"] = "Join Guild";
    context["location_channel_id"] = channel_id ? *channel_id : json::value(nullptr);
    context["location_channel_type"] = channel_type ? *channel_type : json::value(nullptr);
    context["location_guild_id"] = guild_id.to_string();
    return util::base64_encode(util::json::to_text(json::value(std::move(context)), {.sort_keys = true}));
}

std::string shorten_failure(std::string_view text) {
    if (text.starts_with("Discord returned"))
        if (auto colon = text.find(": "); colon != std::string_view::npos) return std::string(text.substr(colon + 2));
    return std::string(text);
}

awaitable<void> add_server_task(TaskContext context, Command::AddServer command) {
    Outcome<std::optional<Id>> result = std::unexpected(Error::local(""));
    if (const auto* join_request = std::get_if<AddServerRequest::Join>(&command.request.value))
        result = co_await join(context, *join_request, command.captcha);
    else
        result = co_await create(context, std::get<AddServerRequest::Create>(command.request.value), command.captcha);
    std::optional<CaptchaChallenge> challenge;
    if (!result) {
        challenge = result.error().captcha;
        result.error().text = shorten_failure(result.error().text);
    }
    context.sink.send({Event::AddServerResult{std::move(command.request), std::move(challenge), std::move(result)}});
}

awaitable<void> create_invite_task(TaskContext context, Command::CreateInvite command) {
    json::object body;
    body["max_age"] = command.max_age;
    body["max_uses"] = command.max_uses;
    body["temporary"] = command.temporary;
    auto answer = co_await context.http.send("POST", fmt::format("/channels/{}/invites", command.channel_id.get()),
                                             json::value(std::move(body)));
    Outcome<std::string> result = std::unexpected(Error::local(std::string(i18n::tr(kNoInviteCodeText))));
    if (!answer) {
        result = std::unexpected(Error::from(answer.error()));
    } else if (const auto* code = member(*answer, "code"); code && code->is_string()) {
        result = discord::server::base() + "/invite/" + std::string(code->get_string());
    }
    context.sink.send({Event::InviteCreated{command.channel_id, std::move(result)}});
}

}  // namespace kestrava::backend
