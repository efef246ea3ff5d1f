#pragma once
// Wakes a media loop's wait from another thread (a capture worker's) while
// the loop lives: the loop's timer is cancelled on its own executor.

#include <memory>
#include <mutex>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

namespace voice::transport {

struct LoopWake {
    std::mutex mutex;
    bool alive = true;
    boost::asio::any_io_executor executor;
    std::shared_ptr<boost::asio::steady_timer> timer;

    void wake() {
        std::lock_guard lock(mutex);
        if (alive) boost::asio::post(executor, [timer = timer] { timer->cancel(); });
    }
    // The loop is gone: later wakes do nothing.
    void end() {
        std::lock_guard lock(mutex);
        alive = false;
    }
};

}  // namespace voice::transport
