// Redirect rules of the two clients; streamed bodies and requests outliving
// their runtime; closing while a name lookup hangs.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "discord/http/http.hpp"
#include "discord/http/server_base.hpp"
#include "discord/http/tests/test_runtime.hpp"
#include "support/fake_service/http_server.hpp"

namespace {

// The name lookup of `kHost` blocks until released; every other name goes to
// the system's resolver. The test binary exports getaddrinfo, so libcurl, loaded
// later through the HTTP module, calls this one.
namespace held_lookup {

constexpr const char* kHost = "lookup-held.test";

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = true;
    int begun = 0;
    int waiting = 0;
    int threads = 0;  // threads that looked the name up and have not ended
};

// Never destroyed: a resolver thread may still use it while the process ends.
State& state() {
    static State* instance = new State;
    return *instance;
}

// Counts the calling thread until it ends.
struct ThreadCount {
    ThreadCount() {
        std::lock_guard lock(state().mutex);
        ++state().threads;
    }
    ~ThreadCount() {
        std::lock_guard lock(state().mutex);
        --state().threads;
        state().changed.notify_all();
    }
};

int hold() {
    thread_local ThreadCount counted;
    State& s = state();
    std::unique_lock lock(s.mutex);
    ++s.begun;
    ++s.waiting;
    s.changed.notify_all();
    s.changed.wait_for(lock, std::chrono::seconds(120), [&] { return s.released; });
    --s.waiting;
    return EAI_NONAME;
}

// Holds every lookup of `kHost` from its start to release(); at its end it
// waits until the threads that looked the name up have ended.
class Hold {
public:
    Hold() {
        std::lock_guard lock(state().mutex);
        state().released = false;
        state().begun = 0;
    }
    ~Hold() {
        release();
        std::unique_lock lock(state().mutex);
        EXPECT_TRUE(state().changed.wait_for(lock, std::chrono::seconds(60), [] { return state().threads == 0; }))
            << "a resolver thread did not end";
    }

    bool begun() {
        std::lock_guard lock(state().mutex);
        return state().begun > 0;
    }
    bool waiting() {
        std::lock_guard lock(state().mutex);
        return state().waiting > 0;
    }
    void release() {
        std::lock_guard lock(state().mutex);
        state().released = true;
        state().changed.notify_all();
    }
};

}  // namespace held_lookup
}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    if (node && std::strcmp(node, held_lookup::kHost) == 0) return held_lookup::hold();
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, result);
}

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

// A body sink takes the answer in chunks in place of the body; an error
// answer's body stays the answer's; a sink that says no ends the transfer.
TEST(BodySinks, TakeTheBodyOfAGoodAnswerAndCanEndIt) {
    test_support::HttpServer server;
    const std::string big(300000, 'v');
    server.on("GET", "/video", [&](const HttpRequestSeen&) {
        HttpReply reply = HttpReply::empty(200);
        reply.body = big;
        return reply;
    });
    server.on("GET", "/gone", [](const HttpRequestSeen&) { return HttpReply::json(404, R"({"message":"gone"})"); });
    const ClientConfig client;

    std::string taken;
    std::size_t chunks = 0;
    Outgoing request;
    request.url = server.base_url() + "/video";
    request.body_sink = [&](std::string_view chunk) {
        taken += chunk;
        ++chunks;
        return true;
    };
    auto answer = run(perform(client, request));
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(answer->body.empty());
    EXPECT_EQ(taken, big);
    EXPECT_GT(chunks, 1u) << "the sink is given the body as it arrives";

    taken.clear();
    request.url = server.base_url() + "/gone";
    auto missing = run(perform(client, request));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, R"({"message":"gone"})");
    EXPECT_TRUE(taken.empty());

    request.url = server.base_url() + "/video";
    request.body_sink = [&](std::string_view) { return false; };
    auto refused = run(perform(client, request));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "the body's receiver ended the transfer");
    EXPECT_TRUE(refused.error().got_head);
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

enum class Closing { runtime_ends, transfers_end, request_cancelled };

// Starts a request to the held host, waits until its name lookup has begun and
// closes as `closing` says; how the request ended, "" for not at all.
std::string close_during_lookup(Closing closing, held_lookup::Hold& hold) {
    auto ended = std::make_shared<std::optional<std::string>>();
    {
        boost::asio::io_context context;
        boost::asio::cancellation_signal cancel;
        const std::string url = std::string("http://") + held_lookup::kHost + "/x";
        boost::asio::co_spawn(context, wait_for_answer(Http::create(std::nullopt).web_builder("GET", url), ended),
                              boost::asio::bind_cancellation_slot(cancel.slot(), boost::asio::detached));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!hold.begun() && std::chrono::steady_clock::now() < deadline)
            context.run_one_for(std::chrono::milliseconds(10));
        if (!hold.begun()) return "the lookup never began";
        if (closing == Closing::transfers_end) end_transfers(context, std::chrono::seconds(60));
        if (closing == Closing::request_cancelled) {
            cancel.emit(boost::asio::cancellation_type::terminal);
            while (!ended->has_value() && std::chrono::steady_clock::now() < deadline)
                context.run_one_for(std::chrono::milliseconds(10));
        }
    }
    return ended->value_or("");
}

// Closing never waits for a name lookup that does not answer (the network
// thread of a window closed while offline).
TEST(Runtimes, ClosingDoesNotWaitForAHangingNameLookup) {
    const struct {
        Closing closing;
        const char* ended;
    } cases[] = {{Closing::runtime_ends, ""}, {Closing::transfers_end, "cancelled"},
                 {Closing::request_cancelled, "cancelled"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.closing));
        held_lookup::Hold hold;
        auto closed = std::async(std::launch::async, [&] { return close_during_lookup(c.closing, hold); });
        // Generous: a close that waits for the lookup never returns before the release.
        const bool returned = closed.wait_for(std::chrono::seconds(15)) == std::future_status::ready;
        const bool still_held = hold.waiting();
        hold.release();
        EXPECT_EQ(closed.get(), c.ended);
        EXPECT_TRUE(returned) << "closing waited for the name lookup";
        EXPECT_TRUE(still_held);
        if (!returned) break;
    }
}

}  // namespace
