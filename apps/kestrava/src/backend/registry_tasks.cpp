#include "backend/registry_tasks.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/json.hpp>
#include <fmt/format.h>
#include <openssl/sha.h>

#include "discord/http/clock.hpp"
#include "discord/http/transport.hpp"
#include "util/log.hpp"
#include "util/utf8.hpp"

namespace kestrava::backend::registry {
namespace {

namespace json = boost::json;
using boost::asio::awaitable;

spdlog::logger& logger() {
    static auto instance = util::log::logger("kestrava::registry");
    return *instance;
}

constexpr auto kHelloEvery = std::chrono::seconds(300);
constexpr std::uint64_t kMaxFailureMinutes = 10;

// The registry's own client: no token or client-identity headers, 20 s for a whole request.
const discord::http::ClientConfig& http_client() {
    static const auto config = [] {
        discord::http::ClientConfig config;
        config.user_agent = "Kestrava";
        config.timeout = std::chrono::seconds(20);
        return config;
    }();
    return config;
}

bool is_loopback(std::string_view host) { return host == "127.0.0.1" || host == "localhost"; }

std::optional<std::uint64_t> non_negative(const json::value& value) {
    if (const auto* u = value.if_uint64()) return *u;
    if (const auto* i = value.if_int64(); i && *i >= 0) return static_cast<std::uint64_t>(*i);
    return std::nullopt;
}

std::vector<std::string> registry_keys(const std::vector<std::uint64_t>& user_ids) {
    std::vector<std::string> keys;
    for (auto id : user_ids) keys.push_back(user_key(id));
    return keys;
}

std::string status_text(std::uint16_t status) {
    return fmt::format("{} {}", status,
                       std::string_view(boost::beast::http::obsolete_reason(
                           static_cast<boost::beast::http::status>(status))));
}

awaitable<std::expected<Lookup, std::string>> post_json(std::string address, json::value body,
                                                       const std::vector<std::uint64_t>& user_ids) {
    discord::http::Outgoing request;
    request.method = "POST";
    request.url = std::move(address);
    request.headers.push_back({"Content-Type", "application/json"});
    request.body = json::serialize(body);
    request.max_body_bytes = kAnswerLimit;
    auto exchange = co_await discord::http::perform(http_client(), std::move(request));
    if (!exchange && exchange.error().too_large) co_return std::unexpected(std::string("the registry's answer is too long"));
    if (!exchange) co_return std::unexpected(exchange.error().text);
    if (exchange->status < 200 || exchange->status > 299)
        co_return std::unexpected("the registry answered " + status_text(exchange->status));
    boost::system::error_code ec;
    const auto answer = json::parse(exchange->body, ec);
    if (ec) co_return std::unexpected(ec.message());
    auto lookup = parse_lookup(answer, user_ids);
    if (!lookup) co_return std::unexpected(std::string("the registry sent something unreadable"));
    co_return std::move(*lookup);
}

}  // namespace

std::string user_key(std::uint64_t user_id) {
    const auto text = fmt::format("kestrava-user:{}", user_id);
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    std::string hex;
    for (auto byte : digest) hex += fmt::format("{:02x}", byte);
    return hex;
}

std::optional<std::string> clean_base_url(std::string_view value) {
    auto text = util::trim_white_space(value);
    while (text.ends_with('/')) text.remove_suffix(1);
    const auto scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos) return std::nullopt;
    const auto scheme = text.substr(0, scheme_end);
    const auto rest = text.substr(scheme_end + 3);
    const auto authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return std::nullopt;
    auto host = authority;
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = host.substr(0, close + 1);
    } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        const auto port = host.substr(colon + 1);
        if (!std::ranges::all_of(port, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
        host = host.substr(0, colon);
    }
    if (host.empty()) return std::nullopt;
    if (scheme == "https" || (scheme == "http" && is_loopback(host))) return std::string(text);
    return std::nullopt;
}

std::optional<std::string> base_url() {
    const char* value = std::getenv("KESTRAVA_REGISTRY_URL");
    if (!value || !util::utf8_valid(value)) return std::nullopt;
    return clean_base_url(value);
}

std::optional<Lookup> parse_lookup(const json::value& answer, const std::vector<std::uint64_t>& user_ids) {
    const auto* object = answer.if_object();
    const auto* users = object ? object->if_contains("users") : nullptr;
    const auto* now_value = object ? object->if_contains("now") : nullptr;
    if (!users || !users->is_object() || !now_value) return std::nullopt;
    const auto now = non_negative(*now_value);
    if (!now) return std::nullopt;
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>, std::less<>> seen;
    for (const auto& [key, value] : users->as_object()) {
        const auto* pair = value.if_array();
        if (!pair || pair->size() < 2) continue;
        const auto first = non_negative((*pair)[0]);
        const auto last = non_negative((*pair)[1]);
        if (first && last) seen[std::string(key)] = {*first, *last};
    }
    Lookup lookup{{}, *now};
    for (auto id : user_ids) {
        const auto found = seen.find(user_key(id));
        if (found == seen.end())
            lookup.entries.push_back({id, false, 0, 0});
        else
            lookup.entries.push_back({id, true, found->second.first, found->second.second});
    }
    return lookup;
}

awaitable<void> lookup_task(EventSink sink, std::vector<std::uint64_t> user_ids) {
    const auto base = base_url();
    if (!base) co_return;
    Lookup result;
    for (std::size_t at = 0; at < user_ids.size(); at += kLookupBatch) {
        const std::vector<std::uint64_t> batch(user_ids.begin() + static_cast<std::ptrdiff_t>(at),
                                               user_ids.begin() + static_cast<std::ptrdiff_t>(
                                                                      std::min(at + kLookupBatch, user_ids.size())));
        json::array keys;
        for (auto& key : registry_keys(batch)) keys.emplace_back(key);
        json::object body;
        body["keys"] = std::move(keys);
        auto answer = co_await post_json(*base + "/v1/lookup", std::move(body), batch);
        if (!answer) {
            logger().warn("registry: lookup failed: {}", answer.error());
            co_return;
        }
        std::ranges::move(answer->entries, std::back_inserter(result.entries));
        result.now = answer->now;
    }
    sink.send({Event::RegistryResult{std::move(result.entries), result.now}});
}

awaitable<void> announce_task(EventSink sink, std::uint64_t user_id, bool hello) {
    const auto base = base_url();
    if (!base) co_return;
    const std::string address = *base + (hello ? "/v1/hello" : "/v1/bye");
    const std::vector<std::uint64_t> asked(1, user_id);
    std::uint64_t failures = 0;
    for (;;) {
        json::object body;
        body["key"] = user_key(user_id);
        auto answer = co_await post_json(address, std::move(body), asked);
        std::chrono::seconds pause = kHelloEvery;
        if (answer) {
            failures = 0;
            sink.send({Event::RegistryResult{std::move(answer->entries), answer->now}});
            if (!hello) co_return;
        } else {
            if (failures++ == 0) logger().warn("registry: {}", answer.error());
            pause = std::chrono::minutes(std::min(failures, kMaxFailureMinutes));
        }
        co_await discord::http::clock()->sleep(pause);
    }
}

void Announcer::announce(EventSink sink, std::uint64_t user_id, bool on, bool invisible) {
    abort();
    // Announcements pause while the user is invisible, without a withdraw.
    if (on && invisible) return;
    running_ = std::make_shared<boost::asio::cancellation_signal>();
    boost::asio::co_spawn(executor_, announce_task(std::move(sink), user_id, on),
                          boost::asio::bind_cancellation_slot(running_->slot(), [keep = running_](std::exception_ptr) {
                              // An abort ends the task with an exception; nothing to report.
                          }));
}

void Announcer::abort() {
    if (!running_) return;
    running_->emit(boost::asio::cancellation_type::terminal);
    running_.reset();
}

}  // namespace kestrava::backend::registry
