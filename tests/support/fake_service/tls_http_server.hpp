#pragma once
// An HTTPS server on 127.0.0.1 for tests of downloads from other hosts: a
// certificate of its own made at start (for 127.0.0.1 and localhost), which
// clients under test are told to trust, and handlers by path.

#include <memory>
#include <string>
#include <vector>

#include "support/fake_service/http_server.hpp"

namespace test_support {

class TlsHttpServer {
public:
    TlsHttpServer();
    ~TlsHttpServer();
    TlsHttpServer(const TlsHttpServer&) = delete;
    TlsHttpServer& operator=(const TlsHttpServer&) = delete;

    // "https://127.0.0.1:<port>"
    std::string base_url() const;
    // The server's certificate (PEM), to be trusted by the client.
    const std::string& certificate() const;

    // Answers every method on `path` (without query); unrouted paths get 404.
    void on(std::string path, HttpHandler handler);
    std::vector<HttpRequestSeen> requests() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace test_support
