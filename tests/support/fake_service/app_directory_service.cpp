/*
 * Gives an HttpServer three routes of an app directory, answered from data held in memory: the
 * collections, a search by name, and an OAuth2 authorisation that is recorded when accepted. Each
 * handler first requires an Authorization header. Search and authorisation then read their inputs
 * with query_value, which decodes through form_decode, and authorisation also parses a JSON body.
 * Refusals share one JSON shape.
 */
#include "support/fake_service/app_directory_service.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace test_support {

namespace json = boost::json;

namespace {

std::string lowered(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative char values other
    // than EOF.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

HttpReply refused(unsigned status, const char* message, int code) {
    return HttpReply::json(status, json::serialize(json::value{{"message", message}, {"code", code}}));
}

bool text_field(const json::object& body, std::string_view key) {
    const auto* value = body.if_contains(key);
    return value && value->is_string();
}

}  // namespace

// Turns '+' into a space and %XX into its byte; an incomplete or non-hex escape stays as written.
// "a+b%2Fc%2" becomes "a b/c%2".
std::string form_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') out += ' ';
        else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else out += text[i];
    }
    return out;
}

std::string query_value(std::string_view target, std::string_view key) {
    const auto query = target.find('?');
    if (query == std::string_view::npos) return {};
    std::string_view rest = target.substr(query + 1);
    while (!rest.empty()) {
        const std::string_view pair = rest.substr(0, rest.find('&'));
        // Drops the pair and its '&'; the last pair has no '&', hence the min. For "a=1&b=2" the
        // first pass drops 4 characters, the second 3 rather than 4.
        rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
        const auto equals = pair.find('=');
        // The key is compared undecoded and the first match wins. A missing key and an empty value
        // both give an empty string.
        if (pair.substr(0, equals) == key) return equals == std::string_view::npos ? "" : form_decode(pair.substr(equals + 1));
    }
    return {};
}

// The handlers keep their own copies of the directory's data, so later changes to `directory` do
// not show. `accepted` is held by reference and must outlive the handlers.
void serve_app_directory(HttpServer& http, const FakeAppDirectory& directory, std::vector<AcceptedAuthorization>& accepted) {
    const auto unauthorised = [](const HttpRequestSeen& request) { return !request.header("Authorization"); };
    http.on("GET", "/api/v9/application-directory-static/collections",
            [body = json::serialize(directory.collections), unauthorised](const HttpRequestSeen& request) {
                if (unauthorised(request)) return refused(401, "401: Unauthorized", 0);
                return HttpReply::json(200, body);
            });
    http.on("GET", "/api/v9/application-directory-static/search", [apps = directory.apps, unauthorised](const HttpRequestSeen& request) {
        if (unauthorised(request)) return refused(401, "401: Unauthorized", 0);
        const std::string query = lowered(query_value(request.target, "query"));
        json::array results;
        // An empty query is found in each name, so it returns all the apps; "CHE" finds "Chess".
        for (const auto& app : apps)
            if (lowered(std::string(app.at("name").as_string())).find(query) != std::string::npos)
                results.push_back(json::value{{"type", 1}, {"data", app}});
        return HttpReply::json(200, json::serialize(json::value{{"results", std::move(results)}}));
    });
    auto lock = std::make_shared<std::mutex>();
    http.on("POST", "/api/v9/oauth2/authorize",
            [apps = directory.apps, &accepted, lock, unauthorised](const HttpRequestSeen& request) {
                if (unauthorised(request)) return refused(401, "401: Unauthorized", 0);
                const std::string client = query_value(request.target, "client_id");
                const bool known = std::ranges::any_of(apps, [&](const auto& app) { return app.at("id") == client.c_str(); });
                if (!known) return refused(404, "Unknown Application", 10002);
                std::error_code error;
                const json::value body = json::parse(request.body, error);
                const auto* fields = error ? nullptr : body.if_object();
                const auto* authorize = fields ? fields->if_contains("authorize") : nullptr;
                // `authorize` must be the JSON boolean true, not the string "true". A missing
                // integration_type reads as empty and is refused too. The scope is recorded
                // without being checked.
                if (!fields || !authorize || *authorize != true || !text_field(*fields, "permissions") ||
                    !text_field(*fields, "guild_id") || query_value(request.target, "integration_type") != "0")
                    return refused(400, "Invalid Form Body", 50035);
                {
                    // Keeps concurrent requests from appending to `accepted` at the same time.
                    const std::lock_guard held(*lock);
                    accepted.push_back({client, query_value(request.target, "scope"),
                                        std::string(fields->at("guild_id").as_string()),
                                        std::string(fields->at("permissions").as_string())});
                }
                return HttpReply::json(200, R"({"location":"https://discord.com/oauth2/authorized"})");
            });
}

}  // namespace test_support
