#pragma once
// The service's application directory and app authorisation on the fake HTTP
// server: GET /application-directory-static/collections (the collections as
// given), GET /application-directory-static/search?query= (a "results" entry of
// type 1 for every app whose name holds the form-decoded query, ignoring case)
// and POST /oauth2/authorize?client_id=&scope=&integration_type=0, which adds
// a known app to a server when the body carries "authorize": true, the
// "permissions" text and the "guild_id" text, answering {"location": …}; an
// unknown client gets 404 Unknown Application (code 10002), a malformed body
// 400 Invalid Form Body (code 50035), a request without a token 401.

#include <string>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "support/fake_service/http_server.hpp"

namespace test_support {

struct FakeAppDirectory {
    boost::json::array collections;
    std::vector<boost::json::object> apps;  // each with "id" and "name"
};

// The authorisations the service accepted, in order.
struct AcceptedAuthorization {
    std::string client_id, scope, guild_id, permissions;
};

// Serves the directory from now on; `accepted` collects the authorisations (it must outlive the server's use).
void serve_app_directory(HttpServer& http, const FakeAppDirectory& directory, std::vector<AcceptedAuthorization>& accepted);

// The application/x-www-form-urlencoded value decoded ("+" a space, %XX a byte).
std::string form_decode(std::string_view text);
// The value of `key` in a target's query, decoded; empty when absent.
std::string query_value(std::string_view target, std::string_view key);

}  // namespace test_support
