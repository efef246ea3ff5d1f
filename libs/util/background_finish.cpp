#include "util/background_finish.hpp"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "util/named_thread.hpp"

namespace util {
namespace {

class Finisher {
public:
    ~Finisher() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void add(std::function<void()> work) {
        std::unique_lock lock(mutex_);
        if (!thread_.joinable() && !closing_) {
            if (auto started = start_named_thread("kestrava-finish", [this] { run(); })) thread_ = std::move(*started);
        }
        if (!thread_.joinable()) {
            // No thread to hand it to: the caller waits rather than leaking it.
            lock.unlock();
            work();
            return;
        }
        queue_.push_back(std::move(work));
        ++added_;
        changed_.notify_all();
    }

    void wait() {
        std::unique_lock lock(mutex_);
        const std::uint64_t target = added_;
        changed_.wait(lock, [&] { return finished_ >= target || !thread_.joinable(); });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return closing_ || !queue_.empty(); });
            if (queue_.empty()) return;
            auto work = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            work();
            work = nullptr;  // what it held goes here too, off the caller's thread
            lock.lock();
            ++finished_;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    std::uint64_t added_ = 0;
    std::uint64_t finished_ = 0;
    bool closing_ = false;
    std::thread thread_;
};

Finisher& finisher() {
    static Finisher instance;
    return instance;
}

}  // namespace

void finish_in_background(std::function<void()> work) { finisher().add(std::move(work)); }

void wait_for_background_finishes() { finisher().wait(); }

}  // namespace util
