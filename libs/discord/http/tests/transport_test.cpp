// Redirect rules of the two clients; streamed bodies outliving their runtime.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "discord/http/http.hpp"
#include "discord/http/server_base.hpp"
#include "discord/http/tests/test_runtime.hpp"
#include "support/fake_service/http_server.hpp"

namespace {

using namespace discord::http;
using discord::http::testing::run;
using discord::http::testing::ScopedClock;
using test_support::HttpReply;
using test_support::HttpRequestSeen;

HttpReply redirect_to(std::string location) {
    HttpReply reply = HttpReply::empty(302);
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

TEST(Redirects, TheWebClientFollowsOnlyToHttps) {
    test_support::HttpServer server;
    server.on("GET", "/a", [&](const HttpRequestSeen&) { return redirect_to(server.base_url() + "/b"); });
    Http http = Http::create(std::nullopt);
    Prepared prepared = http.web_builder("GET", server.base_url() + "/a");
    auto answer = run(perform(*prepared.client, std::move(prepared.outgoing)));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().text, "redirected to an address that isn't https");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(Redirects, TheTokenNeverFollowsARedirect) {
    test_support::HttpServer server;
    test_support::HttpServer elsewhere;
    ScopedClock clock;
    discord::server::set(server.base_url());
    server.on("GET", "/api/v9/users/@me", [&](const HttpRequestSeen&) { return redirect_to(elsewhere.base_url() + "/x"); });
    auto result = run(Http::create("secret-token").send("GET", "/users/@me", std::nullopt));
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().api());
    EXPECT_EQ(result.error().api()->status, 302);
    EXPECT_TRUE(elsewhere.requests().empty());
}

// Hands out "abc", then holds its second read until released.
class HeldSecondChunk final : public BodyStream {
public:
    ~HeldSecondChunk() override { destroyed.set_value(); }

    std::expected<std::string, std::string> next_chunk() override {
        if (reads_++ == 0) return "abc";
        second_read_started = true;
        release_.get_future().wait_for(std::chrono::seconds(60));
        return "def";
    }

    void release() { release_.set_value(); }

    std::atomic<bool> second_read_started = false;
    std::promise<void> destroyed;

private:
    int reads_ = 0;
    std::promise<void> release_;
};

TEST(StreamedBodies, AChunkReadAfterTheRuntimeIsGoneIsDropped) {
    test_support::HttpServer server;
    server.on("PUT", "/up", [](const HttpRequestSeen&) { return HttpReply::empty(200); });
    auto stream = std::make_shared<HeldSecondChunk>();
    auto destroyed = stream->destroyed.get_future();
    {
        Http http = Http::create(std::nullopt);
        Prepared prepared = http.web_builder("PUT", server.base_url() + "/up");
        prepared.outgoing.stream = stream;
        prepared.outgoing.stream_length = 6;
        boost::asio::io_context context;
        boost::asio::co_spawn(context, perform(*prepared.client, std::move(prepared.outgoing)), boost::asio::detached);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!stream->second_read_started && std::chrono::steady_clock::now() < deadline)
            context.run_one_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(stream->second_read_started);
    }
    // The worker finishes its read with the runtime gone; it must not touch it.
    stream->release();
    stream.reset();
    EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

}  // namespace
