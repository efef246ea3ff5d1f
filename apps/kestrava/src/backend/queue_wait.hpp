#pragma once
// Waiting on a Queue from a coroutine of the network thread.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "backend/queue.hpp"

namespace kestrava::backend {

// Wakes a coroutine waiting on `timer` from any thread. Disarmed (on the
// network thread, while its runtime still exists) before the waiter goes, so
// a late wake-up never touches a finished runtime.
class Waker {
public:
    Waker(boost::asio::any_io_executor executor, std::weak_ptr<boost::asio::steady_timer> timer)
        : executor_(std::move(executor)), timer_(std::move(timer)) {}

    void wake() {
        std::lock_guard lock(mutex_);
        if (!executor_) return;
        boost::asio::post(*executor_, [timer = timer_] {
            if (auto waiting = timer.lock()) waiting->cancel();
        });
    }
    void disarm() {
        std::lock_guard lock(mutex_);
        executor_.reset();
    }

private:
    std::mutex mutex_;
    std::optional<boost::asio::any_io_executor> executor_;
    std::weak_ptr<boost::asio::steady_timer> timer_;
};

// Disarms a waker when the waiting coroutine's frame goes, however it goes.
struct WakerGuard {
    std::shared_ptr<Waker> waker;
    ~WakerGuard() { waker->disarm(); }
};

// The next item; none once the queue is closed and empty.
template <class T>
boost::asio::awaitable<std::optional<T>> receive(Queue<T>& queue) {
    auto executor = co_await boost::asio::this_coro::executor;
    auto timer = std::make_shared<boost::asio::steady_timer>(executor);
    WakerGuard guard{std::make_shared<Waker>(executor, timer)};
    queue.set_wake([waker = guard.waker] { waker->wake(); });
    for (;;) {
        auto taken = queue.try_pop();
        if (taken.item || taken.closed) {
            queue.set_wake({});
            co_return std::move(taken.item);
        }
        // A push after the check posts its wake-up, which runs only once this
        // coroutine waits, so none is lost.
        timer->expires_at(boost::asio::steady_timer::time_point::max());
        boost::system::error_code ignored;
        co_await timer->async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
    }
}

}  // namespace kestrava::backend
