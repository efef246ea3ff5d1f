/*
 * Registers two fixed GET routes on the given server, a list with one connection and that
 * connection's access token, with both bodies serialized up front so that repeated requests get
 * identical text.
 */
#include "support/fake_service/spotify_stand_in.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace test_support {

void serve_spotify_connection(HttpServer& server, const std::string& account, const std::string& token) {
    boost::json::array list;
    list.push_back(boost::json::object{{"type", "spotify"}, {"id", account}, {"name", "listener"}});
    const std::string connections = boost::json::serialize(list);
    server.on("GET", "/api/v9/users/@me/connections",
              [connections](const HttpRequestSeen&) { return HttpReply::json(200, connections); });
    const std::string access = boost::json::serialize(boost::json::value{{"access_token", token}});
    // The account goes into the path as given, without escaping.
    server.on("GET", "/api/v9/users/@me/connections/spotify/" + account + "/access-token",
              [access](const HttpRequestSeen&) { return HttpReply::json(200, access); });
}

}  // namespace test_support
