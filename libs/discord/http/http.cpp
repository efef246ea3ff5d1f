#include "discord/http/http.hpp"
#include "discord/http/http_log.hpp"

#include <charconv>
#include <cmath>

#include <boost/json/parse.hpp>
#include <fmt/format.h>

#include "discord/fingerprint/fingerprint.hpp"
#include "discord/http/answer_charset.hpp"
#include "discord/http/guard.hpp"
#include "discord/http/ratelimit.hpp"
#include "discord/http/server_base.hpp"
#include "util/json_text.hpp"
#include "util/log.hpp"

namespace discord::http {
namespace json = boost::json;
using boost::asio::awaitable;

namespace {

bool is_header_value(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 32 && byte != 127);
    });
}

void add_default(Headers& headers, std::string_view name, std::string value) {
    if (is_header_value(value)) headers.push_back({std::string(name), std::move(value)});
}

std::shared_ptr<const ClientConfig> make_api_client() {
    auto client = std::make_shared<ClientConfig>();
    client->user_agent = fingerprint::browser_user_agent();
    Headers& headers = client->default_headers;
    add_default(headers, "x-super-properties", fingerprint::super_properties());
    add_default(headers, "x-discord-locale", std::string(fingerprint::discord_locale()));
    if (auto zone = fingerprint::timezone()) add_default(headers, "x-discord-timezone", std::move(*zone));
    add_default(headers, "x-debug-options", "bugReporterEnabled");
    add_default(headers, "accept-language", fingerprint::accept_language());
    add_default(headers, "referer", fmt::format("{}/channels/@me", fingerprint::kWebOrigin));
    add_default(headers, "sec-fetch-dest", "empty");
    add_default(headers, "sec-fetch-mode", "cors");
    add_default(headers, "sec-fetch-site", "same-origin");
    client->timeout = kApiTimeout;
    // The token never follows a redirect: a redirect answer is returned as it is.
    client->follow_redirects = false;
    return client;
}

std::shared_ptr<const ClientConfig> make_web_client() {
    auto client = std::make_shared<ClientConfig>();
    client->user_agent = std::string(kProgramUserAgent);
    client->timeout = kWebTimeout;
    client->follow_redirects = true;
    client->max_redirects = 10;
    return client;
}

util::LockedValue<std::optional<std::string>>& locale_cell() {
    static util::LockedValue<std::optional<std::string>> cell;
    return cell;
}

std::optional<double> header_seconds(const Incoming& answer) {
    auto value = find_header(answer.headers, "retry-after");
    if (!value) return std::nullopt;
    for (char c : *value) {
        if (c != '\t' && (c < 0x20 || c > 0x7E)) return std::nullopt;
    }
    std::string_view text = *value;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    double seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || std::isnan(seconds))
        return std::nullopt;
    return seconds;
}

// Finishes the log entry of an exchange that brought no usable answer.
Error exchange_failed(const TransportError& failure, Sent& sent) {
    if (failure.got_head) {
        sent.done(failure.status, 0, failure.text);
        // A 2xx head means the service did what was asked; only its answer broke off.
        const bool accepted = failure.status >= 200 && failure.status <= 299;
        return Error(accepted ? FailureKind::accepted_unreadable : FailureKind::network,
                     fmt::format("couldn't read Discord's answer ({})", failure.text));
    }
    sent.done(std::nullopt, 0, failure.text);
    return Error(FailureKind::network, fmt::format("couldn't reach Discord ({})", failure.text));
}

// What sets a multipart upload apart from a JSON request in the core.
struct FormShape {
    std::shared_ptr<const Form> form;
    int attempt_limit = kAttemptLimit;
    std::optional<std::chrono::milliseconds> timeout;
};

awaitable<Result<json::value>> request_core(Http self, std::string method, std::string path,
                                            std::optional<json::value> body, Headers headers, Duration held_back,
                                            FormShape shape = {}) {
    const std::string address = server::base() + std::string(kApiPrefix) + path;
    const std::string key = ratelimit::route_key(method, path);
    guard::note(method, path, body ? &*body : nullptr);
    const std::optional<std::string> body_text = body ? std::optional(util::json::to_text(*body, {.sort_keys = true})) : std::nullopt;
    auto clock = http::clock();
    Duration carried = held_back;

    for (int attempt = 0; attempt < shape.attempt_limit; ++attempt) {
        Instant attempt_start = clock->now();
        co_await ratelimit::wait(key);
        if (self.refused()) co_return std::unexpected(Error(refused_login_error()));
        std::optional<std::string> token_used = self.token();
        bool armed = self.armed();
        Sent sent = Sent::start(method, path, carried + (clock->now() - attempt_start));
        carried = Duration::zero();

        Prepared prepared = self.builder(method, address);
        sign(prepared, token_used, body_text, headers);
        prepared.outgoing.form = shape.form;
        prepared.outgoing.timeout = shape.timeout;
        Exchange exchange = co_await perform(*prepared.client, std::move(prepared.outgoing));

        if (!exchange) {
            const TransportError& failure = exchange.error();
            if (!failure.got_head && method == "GET" && attempt < 2) {
                sent.done(std::nullopt, 0, failure.text);
                log().warn("GET {} failed ({}), retrying", log_path(path), failure.text);
                co_await clock->sleep(std::chrono::milliseconds(attempt * 500 + 500));
                continue;
            }
            co_return std::unexpected(exchange_failed(failure, sent));
        }

        Incoming& answer = *exchange;
        if (!VERSION_LOGGED.exchange(true)) log().info("http: Discord's API answers over {}", answer.version);
        ratelimit::update(key, answer.headers);
        if (answer.status == 429) {
            sent.done(429, 0, retry_after(answer, key));
            continue;
        }
        if (answer.status == 204) {
            sent.done(204, 0, std::nullopt);
            co_return json::value(nullptr);
        }
        std::string text = answer_text(answer);
        sent.done(answer.status, text.size(), std::nullopt);
        if (answer.status >= 200 && answer.status <= 299) {
            if (text.empty()) co_return json::value(nullptr);
            boost::system::error_code parse_error;
            json::value value = json::parse(text, parse_error);
            if (parse_error)
                co_return std::unexpected(Error(FailureKind::accepted_unreadable, parse_error.message()));
            co_return value;
        }
        ApiError error = api_error(answer.status, text);
        if (error.status == 401) {
            note_unauthorized(method, path, error.message);
            if (error.code == 0u) self.refused_with(token_used, armed);
        }
        co_return std::unexpected(Error(std::move(error)));
    }
    if (shape.form)
        co_return std::unexpected(Error(FailureKind::rate_limited, "rate limited too many times while uploading"));
    co_return std::unexpected(
        Error(FailureKind::rate_limited, fmt::format("rate limited too many times on {}", log_path(path))));
}

awaitable<Result<json::value>> post_form_core(Http self, std::string path, Form form) {
    for (const FormPart& part : form) {
        if (part.content_type && !is_mime_type(*part.content_type))
            co_return std::unexpected(Error("the file's type isn't a valid MIME type"));
    }
    FormShape shape{std::make_shared<const Form>(std::move(form)), kFormAttemptLimit, kFormTimeout};
    co_return co_await request_core(std::move(self), "POST", std::move(path), std::nullopt, {}, Duration::zero(),
                                    std::move(shape));
}

awaitable<Result<void>> logout_core(Http self) {
    if (!self.token() || self.refused()) co_return Result<void>();
    json::object body;
    body["provider"] = nullptr;
    body["voip_provider"] = nullptr;
    auto result = co_await self.request("POST", "/auth/logout", json::value(std::move(body)), {}, Duration::zero());
    if (!result) co_return std::unexpected(std::move(result.error()));
    co_return Result<void>();
}

}  // namespace

Http Http::create(std::optional<std::string> token) {
    Http http;
    http.api_ = make_api_client();
    http.web_ = make_web_client();
    http.token_ = std::make_shared<util::LockedValue<std::optional<std::string>>>(std::move(token));
    http.login_ = std::make_shared<LoginState>();
    http.spotify_ = std::make_shared<util::LockedValue<std::optional<spotify::SpotifyToken>>>();
    return http;
}

awaitable<Result<json::value>> Http::request(std::string method, std::string path, std::optional<json::value> body,
                                             Headers headers, Duration held_back) const {
    return request_core(*this, std::move(method), std::move(path), std::move(body), std::move(headers), held_back);
}

awaitable<Result<json::value>> Http::call(std::string method, std::string path, std::optional<json::value> body,
                                          Headers headers) const {
    return request_core(*this, std::move(method), std::move(path), std::move(body), std::move(headers),
                        Duration::zero());
}

awaitable<Result<json::value>> Http::send(std::string method, std::string path,
                                          std::optional<json::value> body) const {
    return request_core(*this, std::move(method), std::move(path), std::move(body), {}, Duration::zero());
}

awaitable<Result<json::value>> Http::post_form(std::string path, Form form) const {
    return post_form_core(*this, std::move(path), std::move(form));
}

awaitable<Result<void>> Http::logout() const { return logout_core(*this); }

namespace {

Prepared prepare(std::shared_ptr<const ClientConfig> client, std::string method, std::string address) {
    Prepared prepared{std::move(client), {}};
    prepared.outgoing.method = std::move(method);
    prepared.outgoing.url = std::move(address);
    return prepared;
}

}  // namespace

Prepared Http::builder(std::string method, std::string address) const {
    return prepare(api_, std::move(method), std::move(address));
}

Prepared Http::web_builder(std::string method, std::string address) const {
    return prepare(web_, std::move(method), std::move(address));
}

std::optional<std::string> Http::token() const {
    return token_->get();
}

void Http::set_token(std::optional<std::string> token) const {
    token_->set(std::move(token));
}

void Http::on_refused(std::function<void()> callback) const { login_->on_refused.set(std::move(callback)); }

void Http::arm(bool armed) const { login_->armed.store(armed); }

void Http::refused_with(const std::optional<std::string>& token_used, bool armed) const {
    if (!armed || !token_used) return;
    auto current = token();
    if (!current || *current != *token_used) return;
    if (login_->refused.exchange(true)) return;
    log().warn("http: Discord no longer takes this login; nothing more is sent with it");
    if (const auto* callback = login_->on_refused.get(); callback && *callback) (*callback)();
}

std::optional<spotify::SpotifyToken> Http::spotify_token_cell() const {
    return spotify_->get();
}

void Http::store_spotify_token(spotify::SpotifyToken token) const {
    spotify_->set(std::move(token));
}

void Http::forget_spotify_token() const {
    spotify_->set(std::nullopt);
}

void sign(Prepared& prepared, const std::optional<std::string>& token, const std::optional<std::string>& body_text,
          const Headers& extra) {
    Outgoing& out = prepared.outgoing;
    if (out.method != "GET" && out.method != "HEAD")
        out.headers.push_back({"origin", std::string(fingerprint::kWebOrigin)});
    if (token) out.headers.push_back({"Authorization", *token});
    if (auto locale = account_locale()) out.headers.push_back({"x-discord-locale", std::move(*locale)});
    out.headers.insert(out.headers.end(), extra.begin(), extra.end());
    if (body_text) {
        out.body = *body_text;
        out.headers.push_back({"Content-Type", "application/json"});
    }
}

awaitable<Result<Answer>> read_answer(Prepared prepared, std::string route_key, Sent& sent) {
    Exchange exchange = co_await perform(*prepared.client, std::move(prepared.outgoing));
    if (!exchange) co_return std::unexpected(exchange_failed(exchange.error(), sent));
    ratelimit::update(route_key, exchange->headers);
    if (exchange->status == 429) {
        sent.done(429, 0, retry_after(*exchange, route_key));
        co_return Answer{Answer::RateLimited{}};
    }
    std::string text = answer_text(*exchange);
    sent.done(exchange->status, text.size(), std::nullopt);
    co_return Answer{Answer::Body{exchange->status, std::move(text)}};
}

std::string retry_after(const Incoming& answer, const std::string& route_key) {
    std::optional<double> from_header = header_seconds(answer);
    boost::system::error_code parse_error;
    json::value body = json::parse(answer.body, parse_error);
    const json::object* object = parse_error ? nullptr : body.if_object();
    const json::value* field = object ? object->if_contains("retry_after") : nullptr;

    double wait;
    if (field && field->is_number()) wait = field->to_number<double>();
    else if (from_header) wait = *from_header;
    else wait = field ? 1.0 : 30.0;

    bool global = !field;
    if (const json::value* flag = object ? object->if_contains("global") : nullptr; flag && flag->is_bool())
        global = flag->as_bool();

    RATE_LIMITED.fetch_add(1);
    guard::rate_limited();
    log().warn("rate limited{} on {}, retrying in {}s", global ? " (global)" : "", route_key, wait);
    ratelimit::limited(route_key, global, wait);
    return fmt::format("rate limited{}: retry in {:.1f} s", global ? " (everything)" : "", wait);
}

void note_unauthorized(std::string_view method, std::string_view path, std::string_view message) {
    if (UNAUTHORIZED_NOTES.fetch_add(1) > 4) return;
    std::string shape;
    std::string_view rest = log_path(path);
    for (bool first = true;; first = false) {
        size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        if (!first) shape += '/';
        bool id = segment.size() > 6 &&
                  std::all_of(segment.begin(), segment.end(), [](char c) { return c >= '0' && c <= '9'; });
        shape += id ? std::string_view(":id") : segment;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    log().warn("http: Discord refused the login on {} {}: {}", method, shape, message);
}

std::string_view log_path(std::string_view path) { return path.substr(0, path.find('?')); }

std::optional<std::string> account_locale() {
    return locale_cell().get();
}

void set_account_locale(std::string_view code) {
    if (code.size() < 2 || code.size() > 10) return;
    for (char c : code) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) return;
    }
    locale_cell().set(std::string(code));
}

}  // namespace discord::http
