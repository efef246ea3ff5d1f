// Redirect rules of the two clients; streamed bodies and requests outliving
// their runtime.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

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

// Takes connections into its backlog and never answers.
class SilentServer {
public:
    SilentServer() : acceptor_(context_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {}
    std::string url() const { return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/x"; }

private:
    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
};

// Keeps `ended` in its frame while it waits, and writes down how it ended.
boost::asio::awaitable<void> wait_for_answer(Prepared prepared, std::shared_ptr<std::optional<std::string>> ended) {
    auto answer = co_await perform(*prepared.client, std::move(prepared.outgoing));
    *ended = answer ? std::string("answered") : answer.error().text;
}

enum class Stage { queued, in_flight };

// A request whose runtime goes while it waits, queued or in flight: its
// coroutine and transfer hold each other, and both must be freed.
TEST(Runtimes, ARequestWaitingWhenItsRuntimeGoesIsFreed) {
    SilentServer server;
    for (const Stage stage : {Stage::queued, Stage::in_flight}) {
        auto ended = std::make_shared<std::optional<std::string>>();
        std::weak_ptr<std::optional<std::string>> frame_holds = ended;
        {
            boost::asio::io_context context;
            boost::asio::co_spawn(context, wait_for_answer(Http::create(std::nullopt).web_builder("GET", server.url()), ended),
                                  boost::asio::detached);
            ended.reset();
            context.run_one();  // the coroutine asks for the transfer, whose start is queued
            if (stage == Stage::in_flight) context.poll();
            ASSERT_FALSE(frame_holds.expired());
        }
        EXPECT_TRUE(frame_holds.expired()) << (stage == Stage::queued ? "queued" : "in flight");
    }
}

// At a runtime's end every waiting request is handed back as cancelled, and
// one asked for afterwards ends the same way at once.
TEST(Runtimes, EndingTheTransfersHandsEveryWaiterBack) {
    SilentServer server;
    boost::asio::io_context context;
    auto in_flight = std::make_shared<std::optional<std::string>>();
    auto late = std::make_shared<std::optional<std::string>>();
    boost::asio::co_spawn(context, wait_for_answer(Http::create(std::nullopt).web_builder("GET", server.url()), in_flight),
                          boost::asio::detached);
    context.run_one();
    context.poll();
    ASSERT_FALSE(in_flight->has_value());
    end_transfers(context, std::chrono::seconds(60));
    EXPECT_EQ(*in_flight, std::optional<std::string>("cancelled"));

    boost::asio::co_spawn(context, wait_for_answer(Http::create(std::nullopt).web_builder("GET", server.url()), late),
                          boost::asio::detached);
    context.restart();
    context.run_for(std::chrono::seconds(60));  // ends once the late request has ended
    EXPECT_EQ(*late, std::optional<std::string>("cancelled"));
}

}  // namespace
