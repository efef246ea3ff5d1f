#include "support/fake_service/guild_admin_service.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include <boost/json/serialize.hpp>

namespace test_support {

namespace {

bool signed_in(const HttpRequestSeen& request) { return request.header("Authorization").has_value(); }

HttpReply unauthorized() { return HttpReply::json(401, R"({"message": "401: Unauthorized", "code": 0})"); }

void serve_admin_read(HttpServer& http, const std::string& path, const boost::json::value& answer,
                      std::string method = "GET") {
    http.on(std::move(method), "/api/v9" + path, [body = boost::json::serialize(answer)](const HttpRequestSeen& request) {
        if (!signed_in(request)) return unauthorized();
        return HttpReply::json(200, body);
    });
}

template <class Answer>
void serve_if_set(HttpServer& http, const std::string& path, const std::optional<Answer>& answer) {
    if (answer) serve_admin_read(http, path, *answer);
}

// GET /guilds/{id}: the guild, with its counts when the query asks for them.
void serve_guild(HttpServer& http, const std::string& base, const FakeAdminGuild& guild) {
    boost::json::object counted = guild.guild;
    if (guild.counts)
        for (const auto& [key, value] : *guild.counts) counted[key] = value;
    http.on("GET", "/api/v9" + base,
            [plain = boost::json::serialize(guild.guild), counted = boost::json::serialize(counted)](const HttpRequestSeen& request) {
                if (!signed_in(request)) return unauthorized();
                const bool with_counts = request.target.find("with_counts=true") != std::string::npos;
                return HttpReply::json(200, with_counts ? counted : plain);
            });
}

void serve_member_verification(HttpServer& http, const std::string& base, const FakeAdminGuild& guild) {
    std::optional<std::string> form;
    if (guild.member_verification) form = boost::json::serialize(*guild.member_verification);
    http.on("GET", "/api/v9" + base + "/member-verification", [form](const HttpRequestSeen& request) {
        if (!signed_in(request)) return unauthorized();
        if (!form) return HttpReply::json(404, R"({"message": "Unknown Guild Member Verification Form", "code": 10068})");
        return HttpReply::json(200, *form);
    });
}

}  // namespace

boost::json::array numbered_bans(std::size_t count, std::uint64_t first_user) {
    boost::json::array bans;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string id = std::to_string(first_user + i);
        bans.push_back(boost::json::object{
            {"reason", nullptr},
            {"user", {{"id", id}, {"username", "banned" + id}, {"global_name", nullptr}, {"avatar", nullptr},
                      {"discriminator", "0"}}}});
    }
    return bans;
}

void serve_guild_admin(HttpServer& http, const FakeAdminGuild& guild) {
    const std::string base = "/guilds/" + std::string(guild.guild.at("id").as_string());
    serve_guild(http, base, guild);
    serve_member_verification(http, base, guild);
    serve_if_set(http, base + "/templates", guild.templates);
    serve_if_set(http, base + "/webhooks", guild.webhooks);
    serve_if_set(http, base + "/integrations", guild.integrations);
    serve_if_set(http, base + "/soundboard-sounds", guild.sounds);
    serve_if_set(http, base + "/roles", guild.roles);
    serve_if_set(http, base + "/roles/member-counts", guild.role_member_counts);
    serve_if_set(http, base + "/widget", guild.widget);
    serve_if_set(http, base + "/vanity-url", guild.vanity);
    serve_if_set(http, base + "/invites", guild.invites);
    serve_if_set(http, base + "/bans", guild.bans);
    serve_if_set(http, base + "/emojis", guild.emojis);
    serve_if_set(http, base + "/stickers", guild.stickers);
    serve_if_set(http, base + "/profile", guild.profile);
    if (!guild.members_index_ready)
        // The service's answer while it still indexes the server's members.
        http.on("POST", "/api/v9" + base + "/members-search", [](const HttpRequestSeen& request) {
            if (!signed_in(request)) return unauthorized();
            return HttpReply::json(202, R"({"message": "Index not yet available. Try again later", "code": 110000,
                                           "documents_indexed": 0, "retry_after": 15})");
        });
    else if (guild.members_search)
        serve_admin_read(http, base + "/members-search", *guild.members_search, "POST");
    for (const auto& channel : guild.channels)
        serve_admin_read(http, "/channels/" + std::string(channel.at("id").as_string()), channel);
}

}  // namespace test_support
