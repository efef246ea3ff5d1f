#include "support/fake_service/guild_admin_service.hpp"

#include <string>

#include <boost/json/serialize.hpp>

namespace test_support {

namespace {

void serve_admin_read(HttpServer& http, const std::string& path, const boost::json::value& answer,
                      std::string method = "GET") {
    http.on(std::move(method), "/api/v9" + path, [body = boost::json::serialize(answer)](const HttpRequestSeen& request) {
        if (!request.header("Authorization")) return HttpReply::json(401, R"({"message": "401: Unauthorized", "code": 0})");
        return HttpReply::json(200, body);
    });
}

template <class Answer>
void serve_if_set(HttpServer& http, const std::string& path, const std::optional<Answer>& answer) {
    if (answer) serve_admin_read(http, path, *answer);
}

}  // namespace

void serve_guild_admin(HttpServer& http, const FakeAdminGuild& guild) {
    const std::string base = "/guilds/" + std::string(guild.guild.at("id").as_string());
    serve_admin_read(http, base, guild.guild);
    serve_if_set(http, base + "/roles", guild.roles);
    serve_if_set(http, base + "/roles/member-counts", guild.role_member_counts);
    serve_if_set(http, base + "/widget", guild.widget);
    serve_if_set(http, base + "/vanity-url", guild.vanity);
    serve_if_set(http, base + "/invites", guild.invites);
    serve_if_set(http, base + "/bans", guild.bans);
    serve_if_set(http, base + "/emojis", guild.emojis);
    serve_if_set(http, base + "/stickers", guild.stickers);
    serve_if_set(http, base + "/profile", guild.profile);
    if (guild.members_search) serve_admin_read(http, base + "/members-search", *guild.members_search, "POST");
    for (const auto& channel : guild.channels)
        serve_admin_read(http, "/channels/" + std::string(channel.at("id").as_string()), channel);
}

}  // namespace test_support
