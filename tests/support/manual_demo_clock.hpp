#pragma once
// A clock for the demo loop's tasks that moves only when a test says so
// (header-only: the suites that use it link the demo code themselves).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "demo/run_context.hpp"

namespace test_support {

using std::chrono::milliseconds;

// A clock that moves only when the test says so. Each wait parks on a timer
// that never expires by itself; advancing wakes the waits that fall due, in
// deadline order, and lets the runtime run what they start.
class ManualClock final : public kestrava::demo::DemoClock {
public:
    boost::asio::awaitable<void> wait(milliseconds delay) override {
        auto timer = std::make_shared<boost::asio::steady_timer>(co_await boost::asio::this_coro::executor,
                                                                  boost::asio::steady_timer::time_point::max());
        waiters_.push_back({now_ + delay, sequence_++, timer});
        boost::system::error_code woken;
        co_await timer->async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, woken));
    }

    void advance(boost::asio::io_context& context, milliseconds by) {
        const auto target = now_ + by;
        for (;;) {
            context.poll();
            auto due = std::min_element(waiters_.begin(), waiters_.end(), [](const Waiter& a, const Waiter& b) {
                return std::tie(a.deadline, a.sequence) < std::tie(b.deadline, b.sequence);
            });
            if (due == waiters_.end() || due->deadline > target) break;
            now_ = due->deadline;
            if (auto timer = due->timer.lock()) timer->cancel();
            waiters_.erase(due);
        }
        now_ = target;
        context.poll();
    }

private:
    struct Waiter {
        milliseconds deadline;
        std::uint64_t sequence;
        std::weak_ptr<boost::asio::steady_timer> timer;  // the waiting frame owns it
    };
    std::vector<Waiter> waiters_;
    milliseconds now_{0};
    std::uint64_t sequence_ = 0;
};

}  // namespace test_support
