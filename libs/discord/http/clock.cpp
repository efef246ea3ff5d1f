#include "discord/http/clock.hpp"

#include <atomic>
#include <cmath>

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace discord::http {
namespace {

class SteadyClock final : public Clock {
public:
    Instant now() const override { return std::chrono::steady_clock::now(); }
    boost::asio::awaitable<void> sleep(Duration duration) override {
        boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, duration);
        // A cancelled sleep simply ends early; it is no error of the caller's.
        boost::system::error_code ignored;
        co_await timer.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
    }
};

std::atomic<std::shared_ptr<Clock>>& current() {
    static std::atomic<std::shared_ptr<Clock>> instance{std::make_shared<SteadyClock>()};
    return instance;
}

}  // namespace

std::shared_ptr<Clock> clock() { return current().load(std::memory_order_acquire); }

void set_clock(std::shared_ptr<Clock> replacement) {
    if (!replacement) replacement = std::make_shared<SteadyClock>();
    current().store(std::move(replacement), std::memory_order_release);
}

Duration seconds(double value) {
    if (!(value > 0)) return Duration::zero();
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(value));
}

}  // namespace discord::http
