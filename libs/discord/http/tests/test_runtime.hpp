#pragma once
// Test helpers: a manual clock and a way to run a coroutine to completion.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "discord/http/clock.hpp"

namespace discord::http::testing {

// A clock that only moves when told. With auto_advance, every sleep moves it
// by the slept time at once; without, sleepers wait for advance().
// Each clock starts hours after the latest time any earlier clock reached, so
// state left in the process-wide tables by earlier tests has expired.
class ManualClock final : public Clock {
public:
    explicit ManualClock(bool auto_advance = true) : auto_advance_(auto_advance), now_(next_start()) {}
    ~ManualClock() override { note_reached(now()); }

    Instant now() const override {
        std::lock_guard lock(mutex_);
        return now_;
    }

    boost::asio::awaitable<void> sleep(Duration duration) override {
        auto executor = co_await boost::asio::this_coro::executor;
        auto timer = std::make_shared<boost::asio::steady_timer>(executor, boost::asio::steady_timer::time_point::max());
        {
            std::lock_guard lock(mutex_);
            sleeps_.push_back(duration);
            if (auto_advance_) {
                now_ += duration;
                co_return;
            }
            if (duration <= Duration::zero()) co_return;
            waiters_.push_back({now_ + duration, timer});
        }
        changed_.notify_all();
        boost::system::error_code ignored;
        co_await timer->async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
    }

    void advance(Duration duration) {
        std::lock_guard lock(mutex_);
        now_ += duration;
        std::erase_if(waiters_, [&](const Waiter& waiter) {
            if (waiter.deadline > now_) return false;
            // The handler takes the only reference this thread holds, so the
            // timer is never destroyed here after its runtime has gone.
            if (auto timer = waiter.timer.lock()) {
                auto executor = timer->get_executor();
                boost::asio::post(executor, [timer = std::move(timer)] { timer->cancel(); });
            }
            return true;
        });
    }

    std::vector<Duration> sleeps() const {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

    // Waits (real time, bounded) until `count` sleeps have started.
    bool wait_for_sleeps(size_t count, std::chrono::seconds bound = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, bound, [&] { return sleeps_.size() >= count; });
    }

private:
    struct Waiter {
        Instant deadline;
        std::weak_ptr<boost::asio::steady_timer> timer;  // owned by the sleeping coroutine
    };

    struct Frontier {
        std::mutex mutex;
        Instant latest = std::chrono::steady_clock::now();
    };
    static Frontier& frontier() {
        static Frontier instance;
        return instance;
    }
    static Instant next_start() {
        auto& f = frontier();
        std::lock_guard lock(f.mutex);
        f.latest += std::chrono::hours(6);
        return f.latest;
    }
    static void note_reached(Instant at) {
        auto& f = frontier();
        std::lock_guard lock(f.mutex);
        f.latest = std::max(f.latest, at);
    }

    bool auto_advance_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Instant now_;
    std::vector<Duration> sleeps_;
    std::vector<Waiter> waiters_;
};

// Installs a manual clock as the process-wide clock for one test.
class ScopedClock {
public:
    explicit ScopedClock(bool auto_advance = true) : clock_(std::make_shared<ManualClock>(auto_advance)) {
        set_clock(clock_);
    }
    ~ScopedClock() { set_clock(nullptr); }
    ManualClock& operator*() { return *clock_; }
    ManualClock* operator->() { return clock_.get(); }

private:
    std::shared_ptr<ManualClock> clock_;
};

// Runs `task` on a fresh runtime until it finishes (bounded) and returns its result.
template <typename T>
T run(boost::asio::awaitable<T> task) {
    boost::asio::io_context context;
    std::optional<T> result;
    std::exception_ptr failure;
    boost::asio::co_spawn(context, std::move(task), [&](std::exception_ptr error, T value) {
        failure = error;
        if (!error) result.emplace(std::move(value));
    });
    context.run_for(std::chrono::seconds(60));
    if (failure) std::rethrow_exception(failure);
    if (!result) throw std::runtime_error("the task did not finish");
    return std::move(*result);
}

inline void run(boost::asio::awaitable<void> task) {
    boost::asio::io_context context;
    bool finished = false;
    std::exception_ptr failure;
    boost::asio::co_spawn(context, std::move(task), [&](std::exception_ptr error) {
        failure = error;
        finished = true;
    });
    context.run_for(std::chrono::seconds(60));
    if (failure) std::rethrow_exception(failure);
    if (!finished) throw std::runtime_error("the task did not finish");
}

}  // namespace discord::http::testing
