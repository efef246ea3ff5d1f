#pragma once
// Waiting on a util::Queue from a coroutine (Boost.Asio): the one wake-up
// mechanism of the queue's receivers.

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "util/queue.hpp"

namespace util {

// Wakes a coroutine waiting on `timer` (by cancelling the wait) from any
// thread. Disarmed on the receiver's thread before the waiter goes, so a late
// wake-up never touches a finished runtime.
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

// Wakes `timer` on every arrival on `queue` (and on its close) while it
// lives; the receiver keeps it beside the timer.
template <class T>
class ArrivalWaker {
public:
    ArrivalWaker(Queue<T>& queue, boost::asio::any_io_executor executor, std::weak_ptr<boost::asio::steady_timer> timer)
        : waker_(std::make_shared<Waker>(std::move(executor), std::move(timer))),
          registration_(queue.on_arrival([waker = waker_] { waker->wake(); })) {}
    ArrivalWaker(const ArrivalWaker&) = delete;
    ArrivalWaker& operator=(const ArrivalWaker&) = delete;
    ~ArrivalWaker() { waker_->disarm(); }  // a wake-up still running posts nothing from here on

private:
    std::shared_ptr<Waker> waker_;
    typename Queue<T>::WakeGuard registration_;
};

// Returns once the queue holds an item or is closed.
template <class T>
boost::asio::awaitable<void> wait_ready(Queue<T>& queue) {
    auto executor = co_await boost::asio::this_coro::executor;
    auto timer = std::make_shared<boost::asio::steady_timer>(executor, boost::asio::steady_timer::time_point::max());
    ArrivalWaker<T> waker(queue, executor, timer);
    // An arrival after the check posts its wake-up, which runs only once this
    // coroutine waits, so none is lost.
    while (!queue.ready()) {
        timer->expires_at(boost::asio::steady_timer::time_point::max());
        boost::system::error_code ignored;
        co_await timer->async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
    }
}

// The next item; none once the queue is closed and empty.
template <class T>
boost::asio::awaitable<std::optional<T>> receive(Queue<T>& queue) {
    for (;;) {
        auto taken = queue.try_pop();
        if (taken.item || taken.closed) co_return std::move(taken.item);
        co_await wait_ready(queue);
    }
}

}  // namespace util
