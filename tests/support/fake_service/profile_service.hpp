#pragma once
// The service's user profile route on the fake HTTP server, as the service
// documents it: GET /users/{id}/profile answers the profile object of a known
// user (404 for another), with "mutual_guilds", "mutual_friends" and
// "mutual_friends_count" only when the query asks for them, and the member
// part ("guild_member", "guild_member_profile") of the "guild_id" asked for
// when the user is a member there. A request without a token is refused (401).

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "support/fake_service/http_server.hpp"

namespace test_support {

struct FakeProfile {
    boost::json::object user;          // "id", "username", …
    boost::json::object user_profile;  // "bio", "pronouns", "accent_color", "theme_colors", …
    boost::json::array badges;         // {"id", "description", "icon", "link"}
    boost::json::array mutual_guilds;  // {"id", "nick"}
    boost::json::array mutual_friends;  // user objects
    // By server id: the member ("roles", "nick", "joined_at") and its profile.
    std::map<std::string, std::pair<boost::json::object, boost::json::object>> members;
};

class FakeProfiles {
public:
    explicit FakeProfiles(HttpServer& http);
    // Serves the user's profile from now on.
    void add(FakeProfile profile);
    std::size_t requests_of(std::string_view user_id) const;

    struct State;

private:
    HttpServer& http_;
    std::shared_ptr<State> state_;
};

}  // namespace test_support
