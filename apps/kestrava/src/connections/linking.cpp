#include "connections/linking.hpp"

#include <algorithm>
#include <cmath>

#include <boost/json/object.hpp>
#include <boost/url/parse.hpp>

#include "util/utf8.hpp"

namespace kestrava::connections {
namespace {

namespace json = boost::json;

bool url_safe(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}

const json::string* string_member(const json::value& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto* value = object.get_object().if_contains(key);
    return value && value->is_string() ? &value->get_string() : nullptr;
}

std::string_view string_at(const json::value& object, std::string_view key) {
    const auto* text = string_member(object, key);
    return text ? std::string_view(*text) : std::string_view();
}

const json::value* member(const json::value& object, std::string_view key) {
    return object.is_object() ? object.get_object().if_contains(key) : nullptr;
}

}  // namespace

const std::array<LinkableProvider, 22> LINKABLE_PROVIDERS = {{
    {"riotgames", "Riot Games", LinkMethod::EntryPoint, "1443033465766281327"},
    {"battlenet", "Battle.net", LinkMethod::EntryPoint, "1356665549089800303"},
    {"bluesky", "Bluesky", LinkMethod::Handle},
    {"letterboxd", "Letterboxd", LinkMethod::OAuth},
    {"paypal", "PayPal", LinkMethod::OAuth},
    {"reddit", "Reddit", LinkMethod::OAuth},
    {"ebay", "eBay", LinkMethod::OAuth},
    {"crunchyroll", "Crunchyroll", LinkMethod::OAuth},
    {"playstation", "PlayStation Network", LinkMethod::OAuth},
    {"xbox", "Xbox", LinkMethod::OAuth},
    {"amazon-music", "Amazon Music", LinkMethod::OAuth},
    {"bungie", "Bungie.net", LinkMethod::OAuth},
    {"domain", "Domain", LinkMethod::Domain},
    {"epicgames", "Epic Games", LinkMethod::OAuth},
    {"facebook", "Facebook", LinkMethod::OAuth},
    {"github", "GitHub", LinkMethod::OAuth},
    {"steam", "Steam", LinkMethod::OAuth},
    {"twitter", "X", LinkMethod::OAuth},
    {"spotify", "Spotify", LinkMethod::OAuth},
    {"roblox", "Roblox", LinkMethod::OAuth},
    {"twitch", "Twitch", LinkMethod::OAuth},
    {"youtube", "YouTube", LinkMethod::OAuth},
}};

std::string form_urlencode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (url_safe(c)) out += ch;
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool looks_like_handle(std::string_view text) {
    text = util::trim_white_space(text);
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view after = text.substr(dot + 1);
    if (after.find('@') != std::string_view::npos) return false;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < after.size(); ++characters) util::utf8_next(after, at);
    return characters >= 2;
}

KeyedGet authorize_request(std::string_view type, std::optional<std::string_view> handle) {
    std::string path = "/connections/" + std::string(type) + "/authorize";
    if (handle) path += "?handle=" + form_urlencode(*handle);
    return {"conn:auth:" + std::string(type), std::move(path)};
}

std::string app_id_query() {
    std::string query = "/applications/public?";
    bool first = true;
    for (const auto& provider : LINKABLE_PROVIDERS) {
        if (provider.method != LinkMethod::EntryPoint) continue;
        if (!std::exchange(first, false)) query += "&";
        query += "application_ids=" + std::string(provider.application_id);
    }
    return query;
}

std::optional<std::string> query_value(std::string_view url, std::string_view name) {
    const auto parsed = boost::urls::parse_uri_reference(url);
    if (!parsed) return std::nullopt;
    for (const auto& param : parsed->params())
        if (param.key == name) return std::string(param.has_value ? param.value : std::string());
    return std::nullopt;
}

TileGrid tile_grid(float available_width) {
    const auto columns = static_cast<std::size_t>(std::max(1.0f, std::floor((available_width + 8) / 52)));
    const std::size_t rows = (LINKABLE_PROVIDERS.size() + columns - 1) / columns;
    return {columns, rows, static_cast<float>(rows) * 53 - 9};
}

void PendingStates::expire(Clock::time_point now) {
    while (!entries_.empty() && (entries_.size() > kMax || now - entries_.front().added >= kLifetime))
        entries_.pop_front();
}

void PendingStates::insert(std::string state, Clock::time_point now) {
    const std::scoped_lock lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.state == state; });
    entries_.push_back({std::move(state), now});
    expire(now);
}

bool PendingStates::consume(std::string_view state, Clock::time_point now) {
    const std::scoped_lock lock(mutex_);
    expire(now);
    const auto found = std::ranges::find(entries_, state, &Entry::state);
    if (found == entries_.end()) return false;
    entries_.erase(found);
    return true;
}

std::size_t PendingStates::size() const {
    const std::scoped_lock lock(mutex_);
    return entries_.size();
}

PendingStates& PENDING_STATES() {
    static PendingStates states;
    return states;
}

std::optional<CallbackRequest> callback_request(const json::value& data, PendingStates& states,
                                                PendingStates::Clock::time_point now) {
    if (!data.is_object()) return std::nullopt;
    const auto& object = data.get_object();
    const auto* provider = object.if_contains("provider");
    const auto* state = object.if_contains("state");
    if (!provider || !state || !provider->is_string() || !state->is_string()) return std::nullopt;
    if (!states.consume(state->get_string(), now)) return std::nullopt;
    const std::string_view name = provider->get_string();
    const bool plain = std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
    if (!plain) return std::nullopt;
    const auto any = [&](std::string_view key) {
        const auto* value = object.if_contains(key);
        return value ? *value : json::value(nullptr);
    };
    json::object body{{"code", any("code")},
                      {"state", state->get_string()},
                      {"openid_params", any("openid_params")},
                      {"insecure", false},
                      {"friend_sync", name == "facebook" || name == "contacts"}};
    return CallbackRequest{"/connections/" + std::string(name) + "/callback", std::move(body)};
}

std::string normalised_domain(std::string_view typed) {
    std::string_view d = util::trim_white_space(typed);
    while (d.ends_with('/')) d.remove_suffix(1);
    std::string out(d);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::optional<std::string> sign_in_url(const json::value& answer) {
    const std::string_view url = string_at(answer, "url");
    if (url.size() < 8 || !url.starts_with("https://")) return std::nullopt;
    return std::string(url);
}

DomainOutcome domain_outcome(const json::value& answer, bool has_proof, std::string (*general_error)(const json::value&)) {
    using Kind = DomainOutcome::Kind;
    const json::value* status = member(answer, "status");
    const bool ok = status && status->is_number() && !status->is_double() && status->to_number<std::int64_t>() >= 200 &&
                    status->to_number<std::int64_t>() <= 299;
    if (ok) return {Kind::verified, {}};
    static const json::value kNull;
    const json::value* found = member(answer, "body");
    const json::value& body = found ? *found : kNull;
    if (const auto* proof = string_member(body, "proof"); proof && !has_proof) return {Kind::proof, std::string(*proof)};
    // body.errors.domain._errors[0].message
    const json::value* errors = member(body, "errors");
    const json::value* domain = errors ? member(*errors, "domain") : nullptr;
    const json::value* list = domain ? member(*domain, "_errors") : nullptr;
    if (list && list->is_array() && !list->get_array().empty())
        if (const auto* message = string_member(list->get_array()[0], "message")) return {Kind::error, std::string(*message)};
    return {Kind::error, general_error(body)};
}

bool same_account(const json::value& element, std::string_view type, std::string_view id) {
    const auto* element_id = string_member(element, "id");
    const auto* element_type = string_member(element, "type");
    return element_id && element_type && *element_id == id && *element_type == type;
}

void apply_change(json::value& list, std::string_view type, std::string_view id, const json::value& body) {
    if (!list.is_array() || !body.is_object() || body.get_object().empty()) return;
    for (auto& element : list.get_array())
        if (same_account(element, type, id))
            for (const auto& [key, value] : body.get_object()) element.get_object()[key] = value;
}

void remove_account(json::value& list, std::string_view type, std::string_view id) {
    if (!list.is_array()) return;
    auto& array = list.get_array();
    for (auto at = array.begin(); at != array.end();)
        at = same_account(*at, type, id) ? array.erase(at) : at + 1;
}

std::string account_path(std::string_view type, std::string_view id) {
    return "/users/@me/connections/" + form_urlencode(type) + "/" + form_urlencode(id);
}

}  // namespace kestrava::connections
