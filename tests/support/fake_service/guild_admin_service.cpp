/*
 * Answers the administration routes of one guild from memory, so that a change made by one request
 * shows in later reads. serve_guild_admin copies the given guild into one AdminRecords, which the
 * handlers share by pointer and guard with its mutex, then registers the routes through route(),
 * which adds the path prefix and the token check. Lists that can change are looked up at request
 * time, while the plainer answers are serialized once at registration. Handlers that create a
 * webhook, rule or template also register the routes of the new element, after letting go of the
 * records' mutex. A list must be in the records before its routes are set up, because the setup
 * loops over it.
 */
#include "support/fake_service/guild_admin_service.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "support/fake_service/app_directory_service.hpp"

namespace test_support {

namespace {

namespace json = boost::json;

// The header's presence is enough; its value is not compared with anything, so tests can use
// whatever token they like.
bool signed_in(const HttpRequestSeen& request) { return request.header("Authorization").has_value(); }

HttpReply unauthorized() { return HttpReply::json(401, R"({"message": "401: Unauthorized", "code": 0})"); }

// Builds the 404 body from the kind of thing sought: "Webhook" with 10015 gives {"message":
// "Unknown Webhook", "code": 10015}.
HttpReply unknown(std::string_view what, int code) {
    return HttpReply::json(404, json::serialize(json::object{{"message", "Unknown " + std::string(what)}, {"code", code}}));
}

// A route of the API that refuses requests without a token.
void route(HttpServer& http, std::string method, const std::string& path, std::function<HttpReply(const HttpRequestSeen&)> answer) {
    // Callers pass the path without the version prefix: "/guilds/1" is registered as
    // "/api/v9/guilds/1". The token check comes before `answer`, so a refused request neither
    // reads nor changes the records.
    http.on(std::move(method), "/api/v9" + path, [answer = std::move(answer)](const HttpRequestSeen& request) {
        if (!signed_in(request)) return unauthorized();
        return answer(request);
    });
}

// Serializes the answer once, at registration, and repeats that text for every request. Later
// changes to the records don't show here; a list that can change goes through serve_list instead.
void serve_admin_read(HttpServer& http, const std::string& path, const json::value& answer, std::string method = "GET") {
    route(http, std::move(method), path,
          [body = json::serialize(answer)](const HttpRequestSeen&) { return HttpReply::json(200, body); });
}

// An unset answer registers no route at all, which differs from a set but empty one: that is
// served as 200 with an empty value.
template <class Answer>
void serve_if_set(HttpServer& http, const std::string& path, const std::optional<Answer>& answer) {
    if (answer) serve_admin_read(http, path, *answer);
}

// What the administration pages change, shared by the routes that read and
// change it; the server's thread runs the handlers, the test reads the requests.
struct AdminRecords {
    // Guards the fields below once requests run. Handlers hold it from the lookup to the end of
    // the change, so an iterator from find_by can't be invalidated by another request in between.
    // It is not recursive: code that runs under it, such as a Change, must not lock it again.
    std::mutex mutex;
    // Needs an "id": creating a webhook, rule or template reads it with at(), which throws when
    // the key is missing.
    json::object guild;
    // Both may be unset. Without `counts` a query for them adds nothing; without `me` new elements
    // get a null creator id, and no "user" or "creator" object.
    std::optional<json::object> counts, me;
    json::array webhooks, rules, templates, invites, integrations;
    // One counter for webhooks, rules and templates alike, so a created id is not handed out
    // twice, even after its element was deleted.
    std::uint64_t next_id = kFirstCreatedId;

    // Call with the mutex held, as the increment is not atomic.
    std::string new_id() { return std::to_string(next_id++); }
    json::value creator_id() const {
        const json::value* id = me ? me->if_contains("id") : nullptr;
        return id ? *id : json::value(nullptr);
    }
};
using Records = std::shared_ptr<AdminRecords>;

// Parses with an error code, so malformed text gives nullopt where the other overload would throw.
// An empty body, an array or a bare number gives nullopt too, which callers turn into a 400.
std::optional<json::object> body_object(const HttpRequestSeen& request) {
    boost::system::error_code error;
    json::value body = json::parse(request.body, error);
    if (error || !body.is_object()) return std::nullopt;
    return std::move(body.as_object());
}

HttpReply invalid_body() { return HttpReply::json(400, R"({"message": "The request body contains invalid JSON.", "code": 50109})"); }

HttpReply json_reply(const json::value& value) { return HttpReply::json(200, json::serialize(value)); }

// Now as the service writes times: "2026-12-30T05:00:00+00:00".
std::string now_text() {
    // The "+00:00" in the format is literal text, so the time must be broken down as UTC, not
    // local time. gmtime_r fills the caller's own struct and not a static one shared between
    // threads.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    // The text takes 25 characters and the terminating null, which fits in 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &parts);
    return text;
}

// Returns the first element whose `key` is a string equal to `id`, or end(). Elements that aren't
// objects, lack the key or hold a number there don't match, so ids in the lists must be strings:
// 42 is not found as "42". The iterator is good until the list next changes, so callers keep the
// mutex locked while they use it.
json::array::iterator find_by(json::array& list, std::string_view key, std::string_view id) {
    return std::ranges::find_if(list, [&](const json::value& element) {
        const json::value* value = element.is_object() ? element.get_object().if_contains(key) : nullptr;
        return value && value->is_string() && value->get_string() == id;
    });
}

// GET of a list the pages change: as it stands when asked.
void serve_list(HttpServer& http, const std::string& path, const Records& records, json::array AdminRecords::*list) {
    // The pointer to member picks the list when a request comes in, so one function serves each of
    // the record lists and shows what earlier requests added or removed.
    route(http, "GET", path, [records, list](const HttpRequestSeen&) {
        std::lock_guard lock(records->mutex);
        return json_reply((*records).*list);
    });
}

// DELETE of one element of a list: 204, or the element when the service answers it.
void serve_removal(HttpServer& http, const std::string& path, const Records& records, json::array AdminRecords::*list,
                   std::string key, std::string id, std::string_view what, int code, bool answers_it) {
    // The route belongs to one element and stays registered after the removal. A second DELETE
    // then finds nothing in the list and gets the 404 made from `what` and `code`.
    route(http, "DELETE", path,
          [records, list, key = std::move(key), id = std::move(id), what_text = std::string(what), code, answers_it](const HttpRequestSeen&) {
              std::lock_guard lock(records->mutex);
              json::array& items = (*records).*list;
              const auto found = find_by(items, key, id);
              if (found == items.end()) return unknown(what_text, code);
              // Copied before the erase, which destroys the element `found` refers to; the answer
              // may still need it.
              const json::value removed = *found;
              items.erase(found);
              return answers_it ? json_reply(removed) : HttpReply::empty(204);
          });
}

// PATCH (or PUT) of one element: `change` edits it from the body, the answer is the element.
using Change = std::function<void(json::object& element, const json::object& body)>;
// `change` runs with the records' mutex held and gets the stored element itself, so its edits are
// lasting. It should touch nothing but that element.
void serve_change(HttpServer& http, std::string method, const std::string& path, const Records& records,
                  json::array AdminRecords::*list, std::string key, std::string id, std::string_view what, int code,
                  Change change) {
    route(http, std::move(method), path,
          [records, list, key = std::move(key), id = std::move(id), what_text = std::string(what), code,
           change = std::move(change)](const HttpRequestSeen& request) {
              // An empty body counts as {}, so a PUT that sends none still works. A body that is
              // there but isn't a JSON object gets a 400 before the lookup, even when the element
              // is gone.
              const auto body = request.body.empty() ? std::optional<json::object>(json::object{}) : body_object(request);
              if (!body) return invalid_body();
              std::lock_guard lock(records->mutex);
              json::array& items = (*records).*list;
              const auto found = find_by(items, key, id);
              if (found == items.end()) return unknown(what_text, code);
              // as_object() can't throw here, because find_by matches objects only.
              change(found->as_object(), *body);
              return json_reply(*found);
          });
}

// Merges one level deep: a nested object in the body replaces the old one whole, and a null is
// stored as null, not taken as a removal. Fields the body doesn't name keep their values.
void take_fields(json::object& element, const json::object& body) {
    for (const auto& [field, value] : body) element[field] = value;
}

// A data URI stands for the picture; the service answers the picture's hash.
std::string picture_hash(std::string_view picture) {
    // Sixteen hex digits and the terminating null. Shorter values are padded with zeros, so the
    // length is always the same. std::hash is steady within one run but differs between library
    // implementations, so tests should compare hashes with each other, not with a fixed text.
    char text[17];
    std::snprintf(text, sizeof text, "%016zx", std::hash<std::string_view>{}(picture));
    return text;
}

// PATCH /guilds/{id}: the body's fields replace the guild's.
void serve_guild_changes(HttpServer& http, const std::string& base, const Records& records) {
    route(http, "PATCH", base, [records](const HttpRequestSeen& request) {
        const auto body = body_object(request);
        if (!body) return invalid_body();
        std::lock_guard lock(records->mutex);
        // Fields the guild didn't have before are added as well. The counts are kept apart in the
        // records, so this answer doesn't merge them in.
        take_fields(records->guild, *body);
        return json_reply(records->guild);
    });
    // POST /guilds/{id}/mfa {"level"}: the new level.
    route(http, "POST", base + "/mfa", [records](const HttpRequestSeen& request) {
        const auto body = body_object(request);
        const json::value* level = body ? body->if_contains("level") : nullptr;
        // Takes whole numbers only: 1 passes, while "1" and 1.0 get the 400, as does a body
        // without the field.
        if (!level || !level->is_int64()) return invalid_body();
        std::lock_guard lock(records->mutex);
        // The request and the answer say "level", but the guild keeps it as "mfa_level", where a
        // later GET of the guild shows it.
        records->guild["mfa_level"] = *level;
        return json_reply(json::object{{"level", *level}});
    });
}

// An invite is deleted by its code, on a path outside the guild's own, and the answer is the
// removed invite with 200, not an empty 204.
void serve_invite_routes(HttpServer& http, const Records& records) {
    for (const auto& invite : records->invites) {
        const std::string code(invite.at("code").as_string());
        serve_removal(http, "/invites/" + code, records, &AdminRecords::invites, "code", code, "Invite", 10006, true);
    }
}

// Registers the PATCH and DELETE of one webhook. Used at setup for those given and again from the
// POST handler for each new one.
void serve_webhook(HttpServer& http, const Records& records, const std::string& id) {
    const std::string path = "/webhooks/" + id;
    serve_change(http, "PATCH", path, records, &AdminRecords::webhooks, "id", id, "Webhook", 10015,
                 [](json::object& hook, const json::object& body) {
                     // Copies just these two fields; an id, token or guild in the body is ignored.
                     // A field that is absent leaves the old value.
                     for (const std::string_view field : {"name", "channel_id"})
                         if (const json::value* value = body.if_contains(field)) hook[field] = *value;
                     // Three cases: a string is stored as its hash, null or another type clears
                     // the avatar, and an absent field leaves it alone.
                     if (const json::value* avatar = body.if_contains("avatar"))
                         hook["avatar"] = avatar->is_string() ? json::value(picture_hash(avatar->get_string())) : json::value(nullptr);
                 });
    serve_removal(http, path, records, &AdminRecords::webhooks, "id", id, "Webhook", 10015, false);
}

// POST /channels/{id}/webhooks for each channel: an incoming webhook with its token.
void serve_webhook_routes(HttpServer& http, const std::string& base, const Records& records,
                          const std::vector<json::object>& channels) {
    serve_list(http, base + "/webhooks", records, &AdminRecords::webhooks);
    for (const auto& hook : records->webhooks) serve_webhook(http, records, std::string(hook.at("id").as_string()));
    for (const auto& channel : channels) {
        const std::string channel_id(channel.at("id").as_string());
        // Holds the server by reference because the handler registers more routes on it while
        // answering a request. This relies on HttpServer::on accepting calls from a running
        // handler.
        route(http, "POST", "/channels/" + channel_id + "/webhooks", [&http, records, channel_id](const HttpRequestSeen& request) {
            const auto body = body_object(request);
            const json::value* name = body ? body->if_contains("name") : nullptr;
            if (!name || !name->is_string()) return invalid_body();
            // Declared outside the locked block, so the copy can be used for the routes and the
            // answer once the mutex is released.
            json::object hook;
            {
                std::lock_guard lock(records->mutex);
                const std::string id = records->new_id();
                // The token is derived from the id, so it differs per webhook: id "7" gives
                // "token-7".
                hook = {{"id", id},
                        {"type", 1},
                        {"guild_id", records->guild.at("id")},
                        {"channel_id", channel_id},
                        {"name", *name},
                        {"avatar", nullptr},
                        {"token", "token-" + id},
                        {"application_id", nullptr}};
                if (records->me) hook["user"] = *records->me;
                records->webhooks.push_back(hook);
            }
            // Registered after the webhook is in the list and before the answer goes out, so a
            // client can use the new id as soon as it reads it.
            serve_webhook(http, records, std::string(hook.at("id").as_string()));
            return json_reply(hook);
        });
    }
}

// Integrations can be listed and deleted, not created or edited here. The ids are read at setup,
// so each given integration needs a string "id".
void serve_integration_routes(HttpServer& http, const std::string& base, const Records& records) {
    serve_list(http, base + "/integrations", records, &AdminRecords::integrations);
    for (const auto& integration : records->integrations) {
        const std::string id(integration.at("id").as_string());
        serve_removal(http, base + "/integrations/" + id, records, &AdminRecords::integrations, "id", id, "Integration",
                      10005, false);
    }
}

void serve_rule(HttpServer& http, const std::string& base, const Records& records, const std::string& id) {
    const std::string path = base + "/auto-moderation/rules/" + id;
    // The trigger of a rule stays as created.
    serve_change(http, "PATCH", path, records, &AdminRecords::rules, "id", id, "Auto Moderation Rule", 0,
                 [](json::object& rule, const json::object& body) {
                     // A "trigger_type" in the body is dropped silently, without an error; the
                     // other fields are stored as sent.
                     for (const auto& [field, value] : body)
                         if (field != "trigger_type") rule[field] = value;
                 });
    serve_removal(http, path, records, &AdminRecords::rules, "id", id, "Auto Moderation Rule", 0, false);
}

void serve_rule_routes(HttpServer& http, const std::string& base, const Records& records) {
    serve_list(http, base + "/auto-moderation/rules", records, &AdminRecords::rules);
    for (const auto& rule : records->rules) serve_rule(http, base, records, std::string(rule.at("id").as_string()));
    route(http, "POST", base + "/auto-moderation/rules", [&http, base, records](const HttpRequestSeen& request) {
        // The parsed body itself becomes the rule, so fields not known here are kept. "id",
        // "guild_id" and "creator_id" are then overwritten, whatever the client sent for them.
        auto rule = body_object(request);
        if (!rule || !rule->contains("name") || !rule->contains("trigger_type")) return invalid_body();
        {
            std::lock_guard lock(records->mutex);
            (*rule)["id"] = records->new_id();
            (*rule)["guild_id"] = records->guild.at("id");
            (*rule)["creator_id"] = records->creator_id();
            // Defaults go in only where the body lacks the field, so a reader of the rule finds
            // both lists and "enabled" present: {"name", "trigger_type"} alone gives two empty
            // lists and false.
            for (const std::string_view list : {"exempt_roles", "exempt_channels"})
                if (!rule->contains(list)) (*rule)[list] = json::array{};
            if (!rule->contains("enabled")) (*rule)["enabled"] = false;
            records->rules.push_back(*rule);
        }
        serve_rule(http, base, records, std::string(rule->at("id").as_string()));
        return json_reply(*rule);
    });
}

void serve_template(HttpServer& http, const std::string& base, const Records& records, const std::string& code) {
    const std::string path = base + "/templates/" + code;
    // PUT brings the template up to date: it ignores the fields of the body, clears "is_dirty" and
    // renews "updated_at". PATCH below changes the name or description and leaves those two as
    // they are.
    serve_change(http, "PUT", path, records, &AdminRecords::templates, "code", code, "Guild Template", 10057,
                 [](json::object& kept, const json::object&) {
                     kept["is_dirty"] = false;
                     kept["updated_at"] = now_text();
                 });
    serve_change(http, "PATCH", path, records, &AdminRecords::templates, "code", code, "Guild Template", 10057,
                 [](json::object& kept, const json::object& body) {
                     for (const std::string_view field : {"name", "description"})
                         if (const json::value* value = body.if_contains(field)) kept[field] = *value;
                 });
    serve_removal(http, path, records, &AdminRecords::templates, "code", code, "Guild Template", 10057, true);
}

void serve_template_routes(HttpServer& http, const std::string& base, const Records& records) {
    serve_list(http, base + "/templates", records, &AdminRecords::templates);
    for (const auto& kept : records->templates) serve_template(http, base, records, std::string(kept.at("code").as_string()));
    route(http, "POST", base + "/templates", [&http, base, records](const HttpRequestSeen& request) {
        const auto body = body_object(request);
        const json::value* name = body ? body->if_contains("name") : nullptr;
        if (!name || !name->is_string()) return invalid_body();
        json::object made;
        {
            std::lock_guard lock(records->mutex);
            // Checked under the same lock as the push_back below, so two requests can't both see
            // an empty list and both add a template. Once the template is deleted, another can be
            // created.
            if (!records->templates.empty())
                return HttpReply::json(400, R"({"message": "A server can only have a single template.", "code": 30031})");
            const std::string when = now_text();
            const json::value* description = body->if_contains("description");
            // The code comes from the shared counter, so a template made after a deletion gets a
            // fresh one, and the routes of the old code go on answering 404.
            made = {{"code", "tpl" + records->new_id()},
                    {"name", *name},
                    {"description", description ? *description : json::value(nullptr)},
                    {"usage_count", 0},
                    {"creator_id", records->creator_id()},
                    {"created_at", when},
                    {"updated_at", when},
                    {"source_guild_id", records->guild.at("id")},
                    {"is_dirty", nullptr}};
            if (records->me) made["creator"] = *records->me;
            records->templates.push_back(made);
        }
        serve_template(http, base, records, std::string(made.at("code").as_string()));
        return json_reply(made);
    });
}

// Reads decimal digits and nothing else. "12" gives 12; "", "-1", "+1", "12a" and a number beyond
// 64 bits give nullopt, since from_chars must succeed and also stop at the very end of the text.
std::optional<std::uint64_t> number_of(std::string_view text) {
    std::uint64_t out = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return out;
}

// Reads an id written as a string or as a number, so "42" and 42 compare equal in the filters.
// JSON integers may be held signed or unsigned, hence both checks; a negative number or another
// type gives nullopt.
std::optional<std::uint64_t> id_in(const json::object& entry, std::string_view key) {
    const json::value* value = entry.if_contains(key);
    if (!value) return std::nullopt;
    if (value->is_string()) return number_of(value->get_string());
    if (value->is_uint64()) return value->get_uint64();
    if (value->is_int64() && value->get_int64() >= 0) return static_cast<std::uint64_t>(value->get_int64());
    return std::nullopt;
}

// GET /guilds/{id}/audit-logs: the entries older than "before", by "user_id",
// of "action_type", at most "limit" (1 to 100, 50 by default), newest first;
// "users" holds the users they name.
HttpReply audit_log_reply(const json::object& log, std::string_view target) {
    // Stays at 50 when the query's limit is empty. 1 and 100 are accepted; 0, 101 and "ten" get
    // the 400.
    std::uint64_t limit = 50;
    if (const std::string asked = query_value(target, "limit"); !asked.empty()) {
        const auto read = number_of(asked);
        if (!read || *read < 1 || *read > 100)
            return HttpReply::json(400, R"({"message": "Invalid Form Body", "code": 50035})");
        limit = *read;
    }
    // Unlike the limit, a filter that doesn't read as a number is treated as not given:
    // "before=abc" leaves nothing out.
    const auto number = [&](std::string_view name) { return number_of(query_value(target, name)); };
    const auto before = number("before"), user = number("user_id"), action = number("action_type");
    json::array entries;
    // The ids the kept entries mention, as author or target. Repeats do no harm, as the list is
    // only searched, and a target that isn't a user simply matches no one in "users".
    std::vector<std::uint64_t> named;
    if (const json::value* all = log.if_contains("audit_log_entries"); all && all->is_array())
        for (const auto& element : all->get_array()) {
            const json::object* entry = element.if_object();
            // Entries keep the order of the log, with no sorting here, so "newest first" holds
            // when the log was given that way. The limit counts entries that passed the filters,
            // not those looked at.
            if (!entry || entries.size() >= limit) continue;
            // Strictly older: with before=500, entry 499 stays and 500 goes, so a client can page
            // by passing the last id it got. An entry without a readable id counts as 0.
            if (before && !(id_in(*entry, "id").value_or(0) < *before)) continue;
            // Compares two optionals, so an entry that lacks the field is unequal to the number
            // asked for and is left out; the same goes for the action type.
            if (user && id_in(*entry, "user_id") != user) continue;
            if (action && id_in(*entry, "action_type") != action) continue;
            entries.push_back(*entry);
            for (const std::string_view key : {"user_id", "target_id"})
                if (const auto id = id_in(*entry, key)) named.push_back(*id);
        }
    // Built from the log's own users, so each one listed there once appears at most once here,
    // however many entries name them.
    json::array users;
    if (const json::value* all = log.if_contains("users"); all && all->is_array())
        for (const auto& element : all->get_array())
            if (const json::object* person = element.if_object())
                if (const auto id = id_in(*person, "id"); id && std::ranges::find(named, *id) != named.end())
                    users.push_back(element);
    json::object page{{"audit_log_entries", std::move(entries)}, {"users", std::move(users)}};
    // These lists are present but empty, so a client that expects the keys finds them.
    for (const std::string_view list : {"integrations", "webhooks", "guild_scheduled_events", "threads",
                                        "auto_moderation_rules", "application_commands"})
        page[list] = json::array{};
    return json_reply(page);
}

// GET /guilds/{id}: the guild as it stands, with its counts when the query asks for them.
void serve_guild(HttpServer& http, const std::string& base, const Records& records) {
    route(http, "GET", base, [records](const HttpRequestSeen& request) {
        std::lock_guard lock(records->mutex);
        // A copy, so the counts merged in for this answer don't get into the stored guild or into
        // later answers without them.
        json::object guild = records->guild;
        if (records->counts && request.target.find("with_counts=true") != std::string::npos)
            for (const auto& [key, value] : *records->counts) guild[key] = value;
        return json_reply(guild);
    });
}

// Registers the route even without a form, answering a specific 404 then; serve_if_set would leave
// the path unregistered.
void serve_member_verification(HttpServer& http, const std::string& base, const FakeAdminGuild& guild) {
    std::optional<std::string> form;
    if (guild.member_verification) form = json::serialize(*guild.member_verification);
    route(http, "GET", base + "/member-verification", [form](const HttpRequestSeen&) {
        if (!form) return HttpReply::json(404, R"({"message": "Unknown Guild Member Verification Form", "code": 10068})");
        return HttpReply::json(200, *form);
    });
}

}  // namespace

// Makes `count` bans with consecutive user ids: 3 from 100 gives users 100, 101 and 102, named
// "banned100" and so on. A count of 0 gives an empty array.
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

// The guild needs a string "id", and so does each channel; at() or as_string() throws otherwise.
// Data that handlers use is copied, so `guild` need not outlive the call, but `http` keeps the
// routes.
void serve_guild_admin(HttpServer& http, const FakeAdminGuild& guild) {
    const std::string base = "/guilds/" + std::string(guild.guild.at("id").as_string());
    auto records = std::make_shared<AdminRecords>();
    records->guild = guild.guild;
    records->counts = guild.counts;
    records->me = guild.me;
    serve_guild(http, base, records);
    serve_guild_changes(http, base, records);
    serve_member_verification(http, base, guild);
    // An unset list gets no routes, while an empty one is served as []. For webhooks, rules and
    // templates that also decides whether new ones can be created, so a test that starts with none
    // must set an empty list.
    if (guild.invites) {
        records->invites = *guild.invites;
        serve_list(http, base + "/invites", records, &AdminRecords::invites);
        serve_invite_routes(http, records);
    }
    if (guild.webhooks) {
        records->webhooks = *guild.webhooks;
        serve_webhook_routes(http, base, records, guild.channels);
    }
    if (guild.integrations) {
        records->integrations = *guild.integrations;
        serve_integration_routes(http, base, records);
    }
    if (guild.automod_rules) {
        records->rules = *guild.automod_rules;
        serve_rule_routes(http, base, records);
    }
    if (guild.templates) {
        records->templates = *guild.templates;
        serve_template_routes(http, base, records);
    }
    // The log is a callable run anew for each request, so a test can let it change between reads.
    // It runs without the records' mutex, on the thread that handles the request, and must do its
    // own locking for what it shares.
    if (guild.audit_log)
        route(http, "GET", base + "/audit-logs",
              [log = guild.audit_log](const HttpRequestSeen& request) { return audit_log_reply(log(), request.target); });
    // The answers from here on are fixed now: a PATCH of the guild, for example, changes neither
    // the widget nor the profile served here.
    serve_if_set(http, base + "/soundboard-sounds", guild.sounds);
    serve_if_set(http, base + "/roles", guild.roles);
    serve_if_set(http, base + "/roles/member-counts", guild.role_member_counts);
    serve_if_set(http, base + "/widget", guild.widget);
    serve_if_set(http, base + "/vanity-url", guild.vanity);
    serve_if_set(http, base + "/bans", guild.bans);
    serve_if_set(http, base + "/emojis", guild.emojis);
    serve_if_set(http, base + "/stickers", guild.stickers);
    serve_if_set(http, base + "/profile", guild.profile);
    // An index that isn't ready wins over a given search result, so the 202 is answered even when
    // `members_search` is set. When it is ready and no result is given, the path stays
    // unregistered.
    if (!guild.members_index_ready)
        // The service's answer while it still indexes the server's members.
        route(http, "POST", base + "/members-search", [](const HttpRequestSeen&) {
            return HttpReply::json(202, R"({"message": "Index not yet available. Try again later", "code": 110000,
                                           "documents_indexed": 0, "retry_after": 15})");
        });
    else if (guild.members_search)
        serve_admin_read(http, base + "/members-search", *guild.members_search, "POST");
    // Channels are served as they were given, each under its own id and outside the guild's path.
    for (const auto& channel : guild.channels)
        serve_admin_read(http, "/channels/" + std::string(channel.at("id").as_string()), channel);
}

}  // namespace test_support
