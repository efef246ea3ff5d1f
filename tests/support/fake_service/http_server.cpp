#include "support/fake_service/http_server.hpp"
#include "support/fake_service/http_exchange.hpp"
#include "support/fake_service/http_upgrade.hpp"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace test_support {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string reason_line(unsigned status) {
    auto reason = bhttp::obsolete_reason(static_cast<bhttp::status>(status));
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason.data(), reason.size()) + "\r\n";
}

}  // namespace

std::optional<std::string> HttpRequestSeen::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (same_name(key, name)) return value;
    }
    return std::nullopt;
}

size_t HttpRequestSeen::header_count(std::string_view name) const {
    return static_cast<size_t>(std::count_if(headers.begin(), headers.end(),
                                             [&](const auto& header) { return same_name(header.first, name); }));
}

HttpReply HttpReply::json(unsigned status, std::string body) {
    HttpReply reply;
    reply.status = status;
    reply.headers.emplace_back("Content-Type", "application/json");
    reply.body = std::move(body);
    return reply;
}

HttpReply HttpReply::empty(unsigned status) {
    HttpReply reply;
    reply.status = status;
    return reply;
}

HttpReply HttpReply::closed() {
    HttpReply reply;
    reply.close_without_answer = true;
    return reply;
}

struct HttpServer::State {
    asio::io_context context;
    tcp::acceptor acceptor{context};
    std::thread thread;

    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::map<std::pair<std::string, std::string>, HttpHandler> routes;
    HttpHandler fallback;
    std::vector<HttpRequestSeen> seen;
    size_t replied = 0;
    HttpUpgradeHandler upgrade;

    HttpReply answer(const HttpRequestSeen& request) {
        HttpHandler handler;
        {
            std::lock_guard lock(mutex);
            seen.push_back(request);
            auto found = routes.find({request.method, request.path});
            if (found != routes.end()) handler = found->second;
            else handler = fallback;
        }
        arrived.notify_all();
        if (!handler) return HttpReply::json(404, R"({"message": "404: Not Found", "code": 0})");
        return handler(request);
    }

    void note_reply() {
        {
            std::lock_guard lock(mutex);
            ++replied;
        }
        arrived.notify_all();
    }

    asio::awaitable<void> accept_loop() {
        for (;;) {
            boost::system::error_code error;
            tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
            if (error) co_return;
            asio::co_spawn(context, serve(this, std::move(socket)), asio::detached);
        }
    }

    static asio::awaitable<void> hold_forever() {
        asio::steady_timer timer(co_await asio::this_coro::executor, asio::steady_timer::time_point::max());
        boost::system::error_code ignored;
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }

    // Frames point at the state without owning it: the state outlives them.
    static asio::awaitable<void> serve(State* self, tcp::socket socket) {
        beast::flat_buffer buffer;
        boost::system::error_code error;
        for (;;) {
            bhttp::request_parser<bhttp::string_body> parser;
            parser.body_limit(512u << 20);
            co_await bhttp::async_read(socket, buffer, parser, asio::redirect_error(asio::use_awaitable, error));
            if (error) co_return;
            auto message = parser.release();

            if (bhttp::token_list(message[bhttp::field::upgrade]).exists("websocket")) {
                HttpUpgradeHandler upgrade;
                {
                    std::lock_guard lock(self->mutex);
                    upgrade = self->upgrade;
                }
                if (upgrade) upgrade(std::move(socket), std::move(message));
                co_return;
            }

            HttpRequestSeen request = seen_request(message);

            HttpReply reply = self->answer(request);
            if (reply.delay.count() > 0) {
                asio::steady_timer timer(socket.get_executor(), reply.delay);
                co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, error));
            }
            if (reply.close_without_answer) {
                socket.close(error);
                co_return;
            }
            if (reply.hold) {
                co_await hold_forever();
                co_return;
            }
            if (reply.stall_body) {
                std::string head = reason_line(reply.status);
                for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
                head += "Content-Length: " + std::to_string(reply.announced_length.value_or(reply.body.size())) + "\r\n\r\n";
                head += reply.body.substr(0, reply.body.size() / 2);
                co_await asio::async_write(socket, asio::buffer(head), asio::redirect_error(asio::use_awaitable, error));
                self->note_reply();
                co_await hold_forever();
                co_return;
            }

            auto response = response_for(std::move(reply), message.version(), message.keep_alive());
            co_await bhttp::async_write(socket, response, asio::redirect_error(asio::use_awaitable, error));
            self->note_reply();
            if (error || !response.keep_alive()) co_return;
        }
    }
};

HttpServer::HttpServer() : state_(std::make_shared<State>()) {
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    state_->acceptor.open(endpoint.protocol());
    state_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    state_->acceptor.bind(endpoint);
    state_->acceptor.listen();
    asio::co_spawn(state_->context, state_->accept_loop(), asio::detached);
    state_->thread = std::thread([state = state_.get()] { state->context.run(); });
}

HttpServer::~HttpServer() {
    state_->context.stop();
    state_->thread.join();
}

uint16_t HttpServer::port() const { return state_->acceptor.local_endpoint().port(); }

std::string HttpServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port()); }

void HttpServer::on(std::string method, std::string path, HttpHandler handler) {
    std::lock_guard lock(state_->mutex);
    state_->routes[{std::move(method), std::move(path)}] = std::move(handler);
}

void HttpServer::otherwise(HttpHandler handler) {
    std::lock_guard lock(state_->mutex);
    state_->fallback = std::move(handler);
}

void HttpServer::script(std::string method, std::string path, std::vector<HttpReply> replies) {
    auto queue = std::make_shared<std::vector<HttpReply>>(std::move(replies));
    auto next = std::make_shared<size_t>(0);
    on(std::move(method), std::move(path), [queue, next](const HttpRequestSeen&) {
        if (queue->empty()) return HttpReply::json(500, "{}");
        size_t at = std::min(*next, queue->size() - 1);
        ++*next;
        return (*queue)[at];
    });
}

void HttpServer::serve_gateway_url(std::string url) {
    std::string body = boost::json::serialize(boost::json::value{{"url", url}});
    on("GET", "/api/v9/gateway", [body](const HttpRequestSeen&) { return HttpReply::json(200, body); });
}

void HttpServerUpgrades::on_upgrade(HttpServer& server, HttpUpgradeHandler handler) {
    std::lock_guard lock(server.state_->mutex);
    server.state_->upgrade = std::move(handler);
}

std::vector<HttpRequestSeen> HttpServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->seen;
}

bool HttpServer::wait_for_replies(size_t count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(state_->mutex);
    return state_->arrived.wait_for(lock, bound, [&] { return state_->replied >= count; });
}

bool HttpServer::wait_for_requests(size_t count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(state_->mutex);
    return state_->arrived.wait_for(lock, bound, [&] { return state_->seen.size() >= count; });
}

}  // namespace test_support
