/*
 * Runs a coroutine on a detached thread with its own io_context and carries the result back to the
 * awaiting coroutine. Both sides share a OneShot: the thread stores the output under the mutex and
 * posts a cancel of the awaiting side's timer, which wakes the waiting loop. In the other
 * direction, destroying the awaiting coroutine runs a guard that marks the receiver as gone and
 * cancels a timer on the thread's runtime, so that the work is abandoned.
 */
#include "voice/session/isolated.hpp"

#include <chrono>
#include <exception>
#include <mutex>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "util/named_thread.hpp"

namespace voice::timer {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;

namespace {

// The one-shot channel between the thread and the awaiting task.
struct OneShot {
    std::mutex mutex;
    bool sent = false;
    bool closed = false;
    Output output;
    asio::any_io_executor awaiter;
    std::shared_ptr<asio::steady_timer> awaiter_wake;
    bool receiver_gone = false;
    std::function<void()> on_receiver_gone;

    // An empty value closes the channel without a result, which the awaiting loop turns into a
    // failure text. A set value may itself hold an empty Output, a normal end without text, hence
    // the separate sent flag.
    void finish(std::optional<Output> value) {
        std::lock_guard lock(mutex);
        closed = true;
        if (value) {
            sent = true;
            output = std::move(*value);
        }
        // Once the awaiting task is gone, its runtime may be gone too.
        if (!receiver_gone) asio::post(awaiter, [wake = awaiter_wake] { wake->cancel(); });
    }
};

void thread_body(const std::shared_ptr<OneShot>& shot, const Work& make) {
    std::optional<Output> out;
    try {
        std::unique_ptr<asio::io_context> io;
        try {
            io = std::make_unique<asio::io_context>(1);
        } catch (...) {
            shot->finish(Output("Media runtime could not start"));
            return;
        }
        auto gone = std::make_shared<asio::steady_timer>(*io, asio::steady_timer::time_point::max());
        {
            std::lock_guard lock(shot->mutex);
            // The awaiting task may be destroyed before the thread gets here. Checking under the
            // same lock that installs the hook leaves no gap between the two.
            if (shot->receiver_gone) return;
            shot->on_receiver_gone = [executor = io->get_executor(), gone] {
                asio::post(executor, [gone] { gone->cancel(); });
            };
        }
        // The work's exception becomes "no output" here, so that the race below ends normally.
        auto guarded = [&make]() -> asio::awaitable<std::optional<Output>> {
            try {
                co_return co_await make();
            } catch (...) {
                co_return std::nullopt;
            }
        };
        asio::co_spawn(
            *io,
            [&]() -> asio::awaitable<void> {
                boost::system::error_code ignored;
                // The work races a timer whose expiry is the maximum, so that side ends only
                // through cancel. Index 0 means the work finished first; otherwise out stays
                // empty.
                auto result =
                    co_await (guarded() || gone->async_wait(asio::redirect_error(asio::use_awaitable, ignored)));
                if (result.index() == 0) out = std::move(std::get<0>(result));
            },
            [&](std::exception_ptr) { io->stop(); });
        io->run();
        {
            std::lock_guard lock(shot->mutex);
            // Dropped before the runtime is destroyed, because the hook holds one of its
            // executors.
            shot->on_receiver_gone = nullptr;
        }
        gone.reset();  // before the runtime it belongs to
        io.reset();
    } catch (...) {
        out.reset();
    }
    shot->finish(std::move(out));
}

// The body, in this file's own namespace with the types its frame holds.
asio::awaitable<Output> isolated_here(std::string name, Work make) {
    auto shot = std::make_shared<OneShot>();
    shot->awaiter = co_await asio::this_coro::executor;
    shot->awaiter_wake = std::make_shared<asio::steady_timer>(shot->awaiter, asio::steady_timer::time_point::max());
    // Tells the thread when this task is destroyed before the output arrived.
    struct ReceiverGuard {
        std::shared_ptr<OneShot> shot;
        ~ReceiverGuard() {
            std::lock_guard lock(shot->mutex);
            shot->receiver_gone = true;
            // The awaiting side's runtime objects go with it, not with the thread.
            shot->awaiter_wake.reset();
            shot->awaiter = {};
            if (shot->on_receiver_gone) shot->on_receiver_gone();
        }
    } guard{shot};

    auto thread = util::start_named_thread(std::move(name), [shot, make = std::move(make)] { thread_body(shot, make); });
    if (!thread) co_return Output("Media thread could not start");
    thread->detach();

    for (;;) {
        {
            std::lock_guard lock(shot->mutex);
            if (shot->closed) {
                if (!shot->sent) co_return Output("Media thread stopped unexpectedly");
                co_return std::move(shot->output);
            }
        }
        boost::system::error_code ignored;
        // Only the cancel posted by finish ends this wait in practice. As it runs on the awaiting
        // executor, it cannot slip in between the check of closed and the start of the wait.
        co_await shot->awaiter_wake->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
}

}  // namespace

asio::awaitable<Output> isolated(std::string name, Work make) {
    return isolated_here(std::move(name), std::move(make));
}

}  // namespace voice::timer
