#pragma once
// The fake service's HTTP/1.1 side on 127.0.0.1 (an ephemeral port), scripted
// per request by the tests: handlers by method and path answer with a status,
// headers and body, or misbehave (delay, hold, stall, close without answer).
// Every request received is kept for the test to inspect.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

struct HttpRequestSeen {
    std::string method;
    std::string target;  // as sent: path and query
    std::string path;    // without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (ASCII case-insensitive).
    std::optional<std::string> header(std::string_view name) const;
    size_t header_count(std::string_view name) const;
};

struct HttpReply {
    unsigned status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Wait this long before answering (real time; keep it short).
    std::chrono::milliseconds delay{0};
    // Drop the connection after reading the request, without an answer.
    bool close_without_answer = false;
    // Never answer; the connection stays open until the server stops.
    bool hold = false;
    // Send the head (announcing the whole body) and half the body, then hold.
    bool stall_body = false;
    // With stall_body: the length the head announces instead of the body's.
    std::optional<uint64_t> announced_length;

    static HttpReply json(unsigned status, std::string body);
    static HttpReply empty(unsigned status);
    static HttpReply closed();
};

using HttpHandler = std::function<HttpReply(const HttpRequestSeen&)>;

class HttpServer {
public:
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    uint16_t port() const;
    // "http://127.0.0.1:<port>"
    std::string base_url() const;

    // Answers `method` on `path` (without query) with `handler`; replaces an
    // earlier handler of the same route. Unrouted requests get a JSON 404.
    void on(std::string method, std::string path, HttpHandler handler);
    // Answers every request no route takes (in place of the JSON 404).
    void otherwise(HttpHandler handler);
    // Answers the route with `replies` in turn; the last one repeats.
    void script(std::string method, std::string path, std::vector<HttpReply> replies);

    // GET /api/v9/gateway answers {"url": url}.
    void serve_gateway_url(std::string url);

    std::vector<HttpRequestSeen> requests() const;
    // Waits until `count` answers (stalled heads included) have been written.
    bool wait_for_replies(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(10)) const;
    // Waits until `count` requests have arrived; false when `bound` passed first.
    bool wait_for_requests(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(10)) const;

private:
    friend struct HttpServerUpgrades;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace test_support
