#pragma once
// WebSocket upgrades of the fake HTTP server, for the fake gateway only: kept
// out of http_server.hpp so that tests including it see no Asio or Beast.

#include <functional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "support/fake_service/http_server.hpp"

namespace test_support {

using HttpUpgradeHandler = std::function<void(boost::asio::ip::tcp::socket,
                                              boost::beast::http::request<boost::beast::http::string_body>)>;

struct HttpServerUpgrades {
    // WebSocket upgrade requests are handed over with their socket; null stops that.
    static void on_upgrade(HttpServer& server, HttpUpgradeHandler handler);
};

}  // namespace test_support
