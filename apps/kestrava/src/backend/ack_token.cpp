#include "backend/ack_token.hpp"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace kestrava::backend {

boost::asio::awaitable<AckToken::Guard> AckToken::lock() {
    if (locked_) {
        auto executor = co_await boost::asio::this_coro::executor;
        auto turn = std::make_shared<boost::asio::steady_timer>(executor, boost::asio::steady_timer::time_point::max());
        waiting_.push_back(turn);
        boost::system::error_code ignored;
        // unlock() hands the lock over by cancelling this timer.
        co_await turn->async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
    }
    locked_ = true;
    co_return Guard(*this);
}

void AckToken::unlock() {
    if (waiting_.empty()) {
        locked_ = false;
        return;
    }
    // Stays locked for the next in line.
    waiting_.front()->cancel();
    waiting_.pop_front();
}

}  // namespace kestrava::backend
