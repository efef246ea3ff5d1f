/*
 * Checks what isolated() hands back for work that answers, work that answers with nothing and work
 * that throws. Each case goes through a helper that runs the coroutine to its end on a local
 * io_context and returns its output.
 */
#include "voice/session/isolated.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>

#include "util/named_thread.hpp"

namespace {

namespace asio = boost::asio;
using voice::timer::Output;

Output await_isolated(voice::timer::Work work) {
    asio::io_context io;
    std::string name = "kestrava-voice";
    auto future = asio::co_spawn(io, voice::timer::isolated(std::move(name), std::move(work)), asio::use_future);
    // Runs on the calling thread until no work is left; get() then yields the output, or rethrows
    // if the coroutine itself threw.
    io.run();
    return future.get();
}

TEST(Isolated, RunsTheWorkOnANamedThreadAndHandsBackItsOutput) {
    auto output = await_isolated([]() -> asio::awaitable<Output> {
        // The work waits on the thread's own runtime before it answers.
        asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::milliseconds(1));
        co_await timer.async_wait(asio::use_awaitable);
        co_return util::current_thread_name().value_or("?") + " done";
    });
    EXPECT_EQ(output, "kestrava-voice done");
    EXPECT_EQ(await_isolated([]() -> asio::awaitable<Output> { co_return std::nullopt; }), std::nullopt);
}

TEST(Isolated, AnAbnormalEndIsReported) {
    auto output = await_isolated([]() -> asio::awaitable<Output> {
        throw std::runtime_error("boom");
        // Never reached, but it makes the lambda a coroutine, so the throw happens when the work
        // is awaited and not when the lambda is called.
        co_return std::nullopt;
    });
    EXPECT_EQ(output, "Media thread stopped unexpectedly");
}

}  // namespace
