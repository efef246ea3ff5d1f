#pragma once
// The service's server-administration reads on the fake HTTP server, as the
// REST API documents them, for one server: GET /guilds/{id} (the guild
// object), its /roles, /roles/member-counts (role id to member count),
// /widget (widget settings), /vanity-url ({"code", "uses"}), /invites (invite
// objects with metadata), /bans?limit= (ban objects), /emojis, /stickers and
// /profile, POST /guilds/{id}/members-search ({"members", "total_result_count"},
// whatever the query; while the index is not ready the documented 202 with
// code 110000 and no members), /templates, /webhooks, /integrations,
// /soundboard-sounds ({"items"}), /member-verification (a 404 "Unknown Guild Member Verification Form" when
// the server has none), GET /guilds/{id}?with_counts=true (the guild with
// its approximate counts), and GET /channels/{id} for each of its channels.
// The administration pages' changes, kept so later reads show them:
// PATCH /guilds/{id} (the guild with the body's fields), POST /guilds/{id}/mfa
// ({"level"}), GET /guilds/{id}/audit-logs (narrowed by before, user_id,
// action_type and limit), DELETE /invites/{code} (the invite),
// /auto-moderation/rules (GET, POST; PATCH and DELETE per rule),
// POST /channels/{id}/webhooks, PATCH and DELETE /webhooks/{id}, DELETE
// /guilds/{id}/integrations/{id}, and POST /templates with PUT (sync), PATCH
// and DELETE /templates/{code}. A route whose answer is not set is left
// unrouted (the fake's JSON 404); a request without a token is refused (401).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "support/fake_service/http_server.hpp"

namespace test_support {

struct FakeAdminGuild {
    boost::json::object guild;  // its "id" names the routes
    std::optional<boost::json::array> roles, invites, bans, emojis, stickers, templates, webhooks, integrations;
    std::optional<boost::json::object> role_member_counts, widget, vanity, profile, members_search, sounds;
    // Added to the guild for ?with_counts=true ("approximate_member_count", …).
    std::optional<boost::json::object> counts;
    // The join form; none: the service's 404.
    std::optional<boost::json::object> member_verification;
    bool members_index_ready = true;
    std::vector<boost::json::object> channels;  // each with "id"; each takes new webhooks
    std::optional<boost::json::array> automod_rules;
    // The log when asked (so its times may follow the client's clock):
    // {"audit_log_entries": newest first, "users": the users they name}.
    std::function<boost::json::object()> audit_log;
    // The signed-in user, named as the creator of what the fake creates.
    std::optional<boost::json::object> me;
};

// The id of the first thing the fake creates; each next one adds 1.
inline constexpr std::uint64_t kFirstCreatedId = 1400000000000000000ull;

// Serves the server's reads from now on.
void serve_guild_admin(HttpServer& http, const FakeAdminGuild& guild);

// `count` ban objects of users numbered from `first_user` up.
boost::json::array numbered_bans(std::size_t count, std::uint64_t first_user);

}  // namespace test_support
