#include "support/fake_service/profile_service.hpp"

#include <mutex>
#include <optional>
#include <utility>

#include <boost/json/serialize.hpp>

namespace test_support {

namespace {

constexpr std::string_view kProfileApi = "/api/v9";

// A query parameter's value, if present.
std::optional<std::string> profile_query_value(std::string_view target, std::string_view name) {
    const auto question = target.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        if (pair.substr(0, eq) == name) return std::string(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

bool profile_query_asks(std::string_view target, std::string_view name) { return profile_query_value(target, name) == "true"; }

}  // namespace

struct FakeProfiles::State {
    mutable std::mutex mutex;
    std::map<std::string, FakeProfile, std::less<>> profiles;
    std::map<std::string, std::size_t, std::less<>> requests;
};

FakeProfiles::FakeProfiles(HttpServer& http) : http_(http), state_(std::make_shared<State>()) {}

void FakeProfiles::add(FakeProfile profile) {
    const std::string id(profile.user.at("id").as_string());
    {
        std::lock_guard lock(state_->mutex);
        state_->profiles.insert_or_assign(id, std::move(profile));
    }
    http_.on("GET", std::string(kProfileApi) + "/users/" + id + "/profile", [state = state_, id](const HttpRequestSeen& request) {
        if (!request.header("Authorization")) return HttpReply::json(401, R"({"message": "401: Unauthorized", "code": 0})");
        std::lock_guard lock(state->mutex);
        ++state->requests[id];
        const FakeProfile& known = state->profiles.at(id);
        boost::json::object body{{"user", known.user},
                                 {"user_profile", known.user_profile},
                                 {"badges", known.badges},
                                 {"guild_badges", boost::json::array{}},
                                 {"connected_accounts", boost::json::array{}}};
        if (profile_query_asks(request.target, "with_mutual_guilds")) body["mutual_guilds"] = known.mutual_guilds;
        if (profile_query_asks(request.target, "with_mutual_friends")) body["mutual_friends"] = known.mutual_friends;
        if (profile_query_asks(request.target, "with_mutual_friends_count")) body["mutual_friends_count"] = known.mutual_friends.size();
        if (const auto guild = profile_query_value(request.target, "guild_id")) {
            if (const auto member = known.members.find(*guild); member != known.members.end()) {
                body["guild_member"] = member->second.first;
                body["guild_member_profile"] = member->second.second;
            }
        }
        return HttpReply::json(200, boost::json::serialize(body));
    });
}

std::size_t FakeProfiles::requests_of(std::string_view user_id) const {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->requests.find(user_id);
    return found == state_->requests.end() ? 0 : found->second;
}

}  // namespace test_support
