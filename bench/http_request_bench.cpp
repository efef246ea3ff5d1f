// The request core's own cost per request, against a loopback HTTP/1.1
// server that answers "{}" on one kept-alive connection: a bare blocking
// libcurl request, the same exchange through our curl-multi transport on
// Asio, and the whole request core (route key, guard, bucket wait, signing,
// log entry, JSON answer).
// Budget: the request core adds under 50 us per request to the transport,
// and the transport under 50 us to a bare libcurl request.
#include <benchmark/benchmark.h>

#include <thread>

#include <curl/curl.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "discord/http/http.hpp"
#include "discord/http/server_base.hpp"
#include "util/log.hpp"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// Answers every GET with a fixed JSON body; one coroutine per connection.
class LoopbackServer {
public:
    LoopbackServer() : acceptor_(context_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        asio::co_spawn(context_, accept(), asio::detached);
        thread_ = std::thread([this] { context_.run(); });
    }
    ~LoopbackServer() {
        context_.stop();
        thread_.join();
    }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()); }

private:
    asio::awaitable<void> accept() {
        for (;;) {
            tcp::socket socket = co_await acceptor_.async_accept(asio::use_awaitable);
            asio::co_spawn(context_, serve(std::move(socket)), asio::detached);
        }
    }
    static asio::awaitable<void> serve(tcp::socket socket) {
        static const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
        asio::streambuf buffer;
        boost::system::error_code error;
        for (;;) {
            size_t head = co_await asio::async_read_until(socket, buffer, "\r\n\r\n",
                                                          asio::redirect_error(asio::use_awaitable, error));
            if (error) co_return;
            buffer.consume(head);
            co_await asio::async_write(socket, asio::buffer(answer), asio::redirect_error(asio::use_awaitable, error));
            if (error) co_return;
        }
    }

    asio::io_context context_;
    tcp::acceptor acceptor_;
    std::thread thread_;
};

LoopbackServer& server() {
    static LoopbackServer instance;
    return instance;
}

void quiet_logs() {
    util::log::Filter filter;
    filter.set_default(util::log::Level::off);
    util::log::configure({.filter = filter, .sinks = {}, .colour = false});
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_BareCurl(benchmark::State& state) {
    std::string url = server().base_url() + "/api/v9/users/@me";
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    for (auto _ : state) {
        if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("request failed");
    }
    curl_easy_cleanup(easy);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("reference");
}
BENCHMARK(BM_BareCurl)->UseRealTime();

void BM_Transport(benchmark::State& state) {
    discord::http::ClientConfig client;
    std::string url = server().base_url() + "/api/v9/users/@me";
    asio::io_context context;
    asio::co_spawn(context, [&]() -> asio::awaitable<void> {
        for (auto _ : state) {
            discord::http::Outgoing request;
            request.url = url;
            auto answer = co_await discord::http::perform(client, std::move(request));
            if (!answer) state.SkipWithError("request failed");
        }
    }, asio::detached);
    context.run();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("budget: under BareCurl + 50 us");
}
BENCHMARK(BM_Transport)->UseRealTime();

void BM_RequestCore(benchmark::State& state) {
    quiet_logs();
    discord::server::set(server().base_url());
    auto http = discord::http::Http::create("benchmark-token");
    asio::io_context context;
    asio::co_spawn(context, [&]() -> asio::awaitable<void> {
        for (auto _ : state) {
            auto answer = co_await http.send("GET", "/users/@me?with_analytics_token=true", std::nullopt);
            if (!answer) state.SkipWithError("request failed");
        }
    }, asio::detached);
    context.run();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("budget: under Transport + 50 us");
}
BENCHMARK(BM_RequestCore)->UseRealTime();

}  // namespace
