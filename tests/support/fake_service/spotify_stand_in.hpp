#pragma once
// The service's side of a Spotify connection on the fake HTTP server: the
// connection list naming one Spotify account and its access token. The
// Spotify Web API itself is answered by routes under "/v1" that tests add;
// they point the client's Spotify base at base_url() + "/v1".

#include <string>

#include "support/fake_service/http_server.hpp"

namespace test_support {

inline constexpr std::string_view kSpotifyApiPrefix = "/v1";

// GET /api/v9/users/@me/connections lists {"type":"spotify","id":account};
// its access-token route answers {"access_token": token}.
void serve_spotify_connection(HttpServer& server, const std::string& account, const std::string& token);

}  // namespace test_support
