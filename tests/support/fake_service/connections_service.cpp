/*
 * Plays both the service and the sign-in provider for linking accounts. An authorize request
 * issues a state, provider_callback pairs that state with a code, and the callback request must
 * return both before an account is added to the list. Domains take a shorter way: they are refused
 * with a proof until the test calls verify_domain. All of this lives in one State, shared by the
 * route handlers and the test's calls and guarded by its mutex.
 */
#include "support/fake_service/connections_service.hpp"

#include <map>
#include <mutex>
#include <set>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace test_support {

namespace json = boost::json;

namespace {

constexpr std::string_view kApi = "/api/v9";

// Form-decoding of one path segment: "+" is a space, %XX a byte.
std::string form_decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            // The two digits are read as base 16, so "%40" becomes "@". A "%" with fewer than two
            // characters after it is copied unchanged.
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits a path at its slashes without copying, so the views last only as long as the path's text.
// "/users/@me/connections" gives "users", "@me", "connections"; a trailing slash adds an empty
// last segment.
std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> out;
    while (!path.empty()) {
        if (path.front() == '/') path.remove_prefix(1);
        const auto end = path.find('/');
        out.push_back(path.substr(0, end));
        // The rest keeps its leading slash, which the next round removes.
        path = end == std::string_view::npos ? std::string_view() : path.substr(end);
    }
    return out;
}

// What the service asks to find in the domain's DNS record or file.
std::string proof_for(std::string_view domain) { return "dh=" + std::to_string(domain.size()) + "c0ffee"; }

HttpReply error(unsigned status, std::string_view message, int code) {
    json::object body{{"message", message}, {"code", code}};
    return HttpReply::json(status, json::serialize(body));
}

}  // namespace

// Held by shared_ptr from FakeConnections and from each handler, so a handler can still run after
// the FakeConnections object is gone. The methods that answer requests take the mutex themselves
// and must not be called with it held.
struct FakeConnections::State {
    mutable std::mutex mutex;
    std::size_t counter = 0;
    // A second authorize for the same provider replaces the state here, so provider_callback works
    // with the newest one only.
    std::map<std::string, std::string, std::less<>> latest_state;  // provider → state of its latest authorize
    struct Pending {
        std::string code, account_id;
    };
    std::map<std::string, Pending, std::less<>> signed_in;  // state → what the provider handed back
    // Every entry is an object with text under "type" and "id"; refresh reads them without
    // checking.
    json::array accounts;
    std::set<std::string, std::less<>> verified_domains;
    std::size_t callbacks = 0;
    std::map<std::string, std::size_t, std::less<>> refreshes;  // "type/id"

    // Call with the mutex held. One counter serves all prefixes, so no two values repeat: a first
    // authorize gives "st1x7Qf" and the code made next is "code2x7Qf".
    std::string fresh(std::string_view prefix) { return std::string(prefix) + std::to_string(++counter) + "x7Qf"; }

    HttpReply authorize(std::string_view type) {
        std::lock_guard lock(mutex);
        const std::string state = fresh("st");
        latest_state[std::string(type)] = state;
        const std::string url = "https://" + std::string(type) + ".provider.test/oauth2/authorize?client_id=9&"
                                "response_type=code&scope=identify&state=" + state;
        return HttpReply::json(200, json::serialize(json::object{{"url", url}}));
    }

    // Finishes a sign-in: the body's state must be one that provider_callback has filled in, and
    // the code must be the one paired with it. The provider in the path is not compared with the
    // one that began the sign-in; it just becomes the account's type.
    HttpReply callback(std::string_view type, const HttpRequestSeen& request) {
        json::error_code ec;
        const auto body = json::parse(request.body, ec);
        if (ec || !body.is_object()) return error(400, "400: Bad Request", 50109);
        const auto& fields = body.get_object();
        // A missing or non-text field reads as empty text, which then fails the lookup below
        // rather than throwing.
        const auto text = [&](std::string_view key) -> std::string {
            const auto* v = fields.if_contains(key);
            return v && v->is_string() ? std::string(v->get_string()) : std::string();
        };
        std::lock_guard lock(mutex);
        // Counted before the state and code are checked, so refused attempts count too; a body
        // that is not a JSON object does not.
        ++callbacks;
        const auto found = signed_in.find(text("state"));
        if (found == signed_in.end() || found->second.code != text("code"))
            return error(400, "Invalid OAuth2 state or code", 50035);
        const auto* sync = fields.if_contains("friend_sync");
        json::object account{{"type", type},
                             {"id", found->second.account_id},
                             {"name", found->second.account_id},
                             {"visibility", 1},
                             {"friend_sync", sync && sync->is_bool() && sync->get_bool()},
                             {"show_activity", true},
                             {"verified", true},
                             {"two_way_link", false},
                             {"metadata_visibility", 0},
                             {"revoked", false},
                             {"integrations", json::array{}}};
        // Each state works once: repeating the same callback gets 400. The erase must follow the
        // building of the account, which reads the entry.
        signed_in.erase(found);
        accounts.push_back(account);
        return HttpReply::json(200, json::serialize(account));
    }

    HttpReply domain(std::string_view encoded) {
        const std::string name = form_decoded(encoded);
        std::lock_guard lock(mutex);
        if (!verified_domains.contains(name))
            return HttpReply::json(400, json::serialize(json::object{{"proof", proof_for(name)}}));
        // There is no check for an earlier entry, so asking again for a verified domain adds it a
        // second time.
        accounts.push_back(json::object{{"type", "domain"}, {"id", name}, {"name", name}, {"visibility", 1},
                                        {"verified", true}, {"revoked", false}});
        return HttpReply::empty(204);
    }

    // Looks for an exact match on type and id after decoding, and counts only refreshes of
    // accounts that exist.
    HttpReply refresh(std::string_view encoded_type, std::string_view encoded_id) {
        const std::string type = form_decoded(encoded_type), id = form_decoded(encoded_id);
        std::lock_guard lock(mutex);
        for (const auto& account : accounts) {
            const auto& object = account.get_object();
            if (object.at("type").as_string() == type && object.at("id").as_string() == id) {
                ++refreshes[type + "/" + id];
                return HttpReply::empty(204);
            }
        }
        return error(404, "Unknown Connection", 10017);
    }

    // The routes whose paths carry the user's values.
    std::optional<HttpReply> route(const HttpRequestSeen& request) {
        // These paths hold an account id or domain and so cannot be registered ahead as fixed
        // routes. No value means the path is not one of them, and the caller answers 404.
        std::string_view path = request.path;
        if (!path.starts_with(kApi)) return std::nullopt;
        path.remove_prefix(kApi.size());
        const auto parts = segments(path);
        if (request.method != "POST" || parts.size() < 4 || parts[0] != "users" || parts[1] != "@me" ||
            parts[2] != "connections")
            return std::nullopt;
        // The segment count tells the two apart: "users/@me/connections/domain/example.com" has
        // five parts, and the same path with "/refresh" has six and refreshes the domain's
        // account.
        if (parts.size() == 5 && parts[3] == "domain") return domain(parts[4]);
        if (parts.size() == 6 && parts[5] == "refresh") return refresh(parts[3], parts[4]);
        return std::nullopt;
    }
};

FakeConnections::FakeConnections(HttpServer& http, std::vector<std::string> providers)
    : state_(std::make_shared<State>()) {
    for (const auto& type : providers) {
        const std::string base = std::string(kApi) + "/connections/" + type;
        http.on("GET", base + "/authorize", [state = state_, type](const HttpRequestSeen&) { return state->authorize(type); });
        http.on("POST", base + "/callback",
                [state = state_, type](const HttpRequestSeen& request) { return state->callback(type, request); });
    }
    http.on("GET", std::string(kApi) + "/users/@me/connections", [state = state_](const HttpRequestSeen&) {
        std::lock_guard lock(state->mutex);
        return HttpReply::json(200, json::serialize(state->accounts));
    });
    http.otherwise([state = state_](const HttpRequestSeen& request) {
        if (auto reply = state->route(request)) return *reply;
        return error(404, "404: Not Found", 0);
    });
}

// Gives nothing when `type` has had no authorize yet. Calling it again before the callback request
// replaces the code for that state, so only the newest code is accepted.
std::optional<json::value> FakeConnections::provider_callback(std::string_view type, std::string account_id) {
    std::lock_guard lock(state_->mutex);
    const auto latest = state_->latest_state.find(type);
    if (latest == state_->latest_state.end()) return std::nullopt;
    const std::string code = state_->fresh("code");
    state_->signed_in[latest->second] = {code, std::move(account_id)};
    return json::object{{"provider", type}, {"code", code}, {"state", latest->second}};
}

// Depends on the domain's length alone, so it needs no lock: "example.com" has 11 characters and
// gives "dh=11c0ffee".
std::string FakeConnections::proof_of(std::string_view domain) const {
    return proof_for(domain);
}

// Stored undecoded and compared with the decoded path segment, so pass the plain name.
void FakeConnections::verify_domain(std::string domain) {
    std::lock_guard lock(state_->mutex);
    state_->verified_domains.insert(std::move(domain));
}

json::array FakeConnections::accounts() const {
    std::lock_guard lock(state_->mutex);
    return state_->accounts;
}

std::size_t FakeConnections::callbacks() const {
    std::lock_guard lock(state_->mutex);
    return state_->callbacks;
}

std::size_t FakeConnections::refreshes_of(std::string_view type, std::string_view id) const {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->refreshes.find(std::string(type) + "/" + std::string(id));
    return found == state_->refreshes.end() ? 0 : found->second;
}

}  // namespace test_support
