#include "discord/http/calls.hpp"
#include "discord/http/http_log.hpp"

#include <boost/json/parse.hpp>
#include <fmt/format.h>

#include "discord/http/guard.hpp"
#include "discord/http/http.hpp"
#include "discord/http/ratelimit.hpp"
#include "discord/http/server_base.hpp"
#include "util/base64.hpp"
#include "util/json_text.hpp"
#include "discord/model/message.hpp"
#include "discord/model/profile.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "util/log.hpp"
#include "util/utf8.hpp"

namespace discord::http {
namespace json = boost::json;
using boost::asio::awaitable;

namespace {

std::atomic<bool> profile_logged{false};

std::string joined_keys(const json::value& value) {
    std::vector<std::string_view> keys;
    if (const auto* object = value.if_object()) {
        for (const auto& member : *object) keys.push_back(member.key());
    }
    return fmt::format("{}", fmt::join(keys, ","));
}

awaitable<Result<std::pair<uint16_t, json::value>>> request_with_headers_core(Http self, std::string method,
                                                                              std::string path,
                                                                              std::optional<json::value> body,
                                                                              Headers headers) {
    if (self.refused()) co_return std::unexpected(Error(refused_login_error()));
    std::optional<std::string> token_used = self.token();
    bool armed = self.armed();
    Prepared prepared = self.builder(method, server::base() + std::string(kApiPrefix) + path);
    sign(prepared, token_used, body ? std::optional(util::json::to_text(*body, {.sort_keys = true})) : std::nullopt, headers);
    std::string key = ratelimit::route_key(method, path);
    guard::note(method, path, body ? &*body : nullptr);
    Sent sent = Sent::start(method, path, Duration::zero());

    auto answer = co_await read_answer(std::move(prepared), key, sent);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    if (std::holds_alternative<Answer::RateLimited>(answer->value))
        co_return std::pair<uint16_t, json::value>(429, json::value{{"message", "You are being rate limited."}});

    auto& [status, text] = std::get<Answer::Body>(answer->value);
    boost::system::error_code parse_error;
    json::value parsed = json::parse(text, parse_error);
    if (parse_error) parsed = nullptr;
    if (status == 401 && service_code(parsed) == 0u) self.refused_with(token_used, armed);
    co_return std::pair<uint16_t, json::value>(status, std::move(parsed));
}

awaitable<Result<std::optional<model::Message>>> send_message_core(Http self, model::MessageSend message) {
    json::object body = message.serialize_value();
    std::string path = fmt::format("/channels/{}/messages", message.channel_id.get());
    Result<json::value> answer = std::unexpected(Error(""));
    if (!message.uploads.empty()) {
        auto attachments = co_await self.upload_attachments(message.channel_id, std::move(message.uploads));
        if (!attachments) co_return std::unexpected(std::move(attachments.error()));
        json::array list;
        for (auto& item : *attachments) list.emplace_back(std::move(item));
        body = model::MessageSend::with_attachments(std::move(body), std::move(list));
        answer = co_await self.send("POST", path, json::value(std::move(body)));
    } else {
        answer = co_await self.call("POST", path, json::value(std::move(body)), captcha_headers(message.captcha));
    }
    // Accepted is sent, whatever the echo says: the gateway brings the record.
    if (!answer && answer.error().kind() == FailureKind::accepted_unreadable) {
        log().warn("send: Discord took the message but its answer was unreadable: {}", answer.error().text());
        co_return std::nullopt;
    }
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    auto read = model::Message::deserialize_value(std::move(*answer));
    if (!read) {
        log().warn("send: Discord took the message but its answer isn't one: {}", read.error().text());
        co_return std::nullopt;
    }
    co_return std::move(*read);
}

awaitable<Result<model::UserProfile>> user_profile_core(Http self, model::Id user, std::optional<model::Id> guild) {
    std::string path = fmt::format(
        "/users/{}/profile?with_mutual_guilds=true&with_mutual_friends=true&with_mutual_friends_count=true",
        user.get());
    if (guild) path += fmt::format("&guild_id={}", guild->get());
    auto answer = co_await self.send("GET", std::move(path), std::nullopt);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    if (!profile_logged.exchange(true)) {
        static auto logger = util::log::logger("discord::http");
        if (logger->should_log(spdlog::level::debug)) {
            const auto* object = answer->if_object();
            const json::value* inner = object ? object->if_contains("user_profile") : nullptr;
            logger->debug("profile sections: [{}] user_profile: [{}]", joined_keys(*answer),
                          inner ? joined_keys(*inner) : std::string());
        }
    }
    auto read = model::UserProfile::deserialize_value(std::move(*answer));
    if (!read) co_return std::unexpected(Error(read.error().text()));
    co_return std::move(*read);
}

awaitable<Result<settings_proto::UserSettings>> settings_proto_core(Http self) {
    auto answer = co_await self.send("GET", "/users/@me/settings-proto/1", std::nullopt);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    std::string_view text;
    if (const auto* object = answer->if_object()) {
        if (const auto* settings = object->if_contains("settings"); settings && settings->is_string())
            text = settings->as_string();
    }
    auto bytes = util::base64_decode(text);
    if (!bytes) co_return std::unexpected(Error(std::string(settings_proto::DecodeError::kText)));
    auto decoded = settings_proto::decode_wire(*bytes);
    if (!decoded) co_return std::unexpected(Error(std::string(decoded.error().text())));
    co_return std::move(*decoded);
}

awaitable<Result<void>> relationship_request_core(Http self, std::string location, model::Id user,
                                                  std::optional<CaptchaSolution> captcha, bool confirm_stranger) {
    Headers headers{context_header(location)};
    Headers captcha_list = captcha_headers(captcha);
    headers.insert(headers.end(), captcha_list.begin(), captcha_list.end());
    json::object body;
    if (confirm_stranger) body["confirm_stranger_request"] = true;
    auto answer = co_await self.call("PUT", fmt::format("/users/@me/relationships/{}", user.get()),
                                     json::value(std::move(body)), std::move(headers));
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    co_return Result<void>();
}

}  // namespace

std::string SearchQuery::to_query_string() const {
    std::vector<std::string> parts;
    if (!content.empty()) parts.push_back("content=" + percent_encode(content));
    for (auto id : author_ids) parts.push_back("author_id=" + id.to_string());
    for (auto id : mentions) parts.push_back("mentions=" + id.to_string());
    for (const auto& kind : has) parts.push_back("has=" + percent_encode(kind));
    for (auto id : channel_ids) parts.push_back("channel_id=" + id.to_string());
    if (max_id) parts.push_back("max_id=" + max_id->to_string());
    if (min_id) parts.push_back("min_id=" + min_id->to_string());
    if (pinned) parts.push_back(*pinned ? "pinned=true" : "pinned=false");
    for (const auto& kind : author_types) parts.push_back("author_type=" + percent_encode(kind));
    parts.push_back("sort_by=timestamp&sort_order=desc&offset=0");
    return fmt::format("{}", fmt::join(parts, "&"));
}

std::string percent_encode(std::string_view text) { return model::percent_encode_bytes(text, false); }

std::optional<std::string> invite_code(std::string_view text) {
    text = util::trim_white_space(text);
    text = text.substr(0, text.find_first_of("?#"));
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    if (size_t slash = text.rfind('/'); slash != std::string_view::npos) text.remove_prefix(slash + 1);
    if (text.empty() || text.size() > 64) return std::nullopt;
    for (char c : text) {
        bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!fits) return std::nullopt;
    }
    return std::string(text);
}

Header context_header(std::string_view location) {
    std::string text = util::json::to_text(json::value{{"location", location}});
    return {"X-Context-Properties", util::base64_encode(text)};
}

Headers captcha_headers(const std::optional<CaptchaSolution>& solution) {
    Headers headers;
    if (!solution) return headers;
    headers.push_back({"X-Captcha-Key", solution->key});
    if (solution->rqtoken) headers.push_back({"X-Captcha-Rqtoken", *solution->rqtoken});
    if (solution->session_id) headers.push_back({"X-Captcha-Session-Id", *solution->session_id});
    return headers;
}

awaitable<Result<std::pair<uint16_t, json::value>>> Http::request_with_headers(std::string method, std::string path,
                                                                               std::optional<json::value> body,
                                                                               Headers headers) const {
    return request_with_headers_core(*this, std::move(method), std::move(path), std::move(body), std::move(headers));
}

awaitable<Result<std::optional<model::Message>>> Http::send_message(model::MessageSend message) const {
    return send_message_core(*this, std::move(message));
}

awaitable<Result<model::UserProfile>> Http::user_profile(model::Id user, std::optional<model::Id> guild) const {
    return user_profile_core(*this, user, guild);
}

awaitable<Result<settings_proto::UserSettings>> Http::settings_proto() const { return settings_proto_core(*this); }

awaitable<Result<void>> Http::relationship_request(std::string location, model::Id user,
                                                   std::optional<CaptchaSolution> captcha,
                                                   bool confirm_stranger) const {
    return relationship_request_core(*this, std::move(location), user, std::move(captcha), confirm_stranger);
}

awaitable<Result<json::value>> Http::open_dm(model::Id recipient) const {
    json::value body{{"recipients", json::array{json::value(recipient.to_string())}}};
    return send("POST", "/users/@me/channels", std::move(body));
}

}  // namespace discord::http
