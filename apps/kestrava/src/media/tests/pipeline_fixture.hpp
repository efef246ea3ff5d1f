#pragma once
// What the image pipeline's tests share: a clock that moves when told, a
// repaint signal to wait on (with a bound) for the image threads' results,
// and an image loader of fixed answers.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "media/loader.hpp"

namespace media_fixtures {

// Image loader of fixed answers that records what it is told to forget.
class FixedImages final : public kestrava::media::ImageLoader {
public:
    std::unordered_map<std::string, kestrava::media::ImagePoll> answers;
    std::vector<std::string> forgotten;

    std::string_view id() const override { return "fixed"; }
    kestrava::media::ImagePoll load(kestrava::media::Registry&, std::string_view uri) override {
        const auto it = answers.find(std::string(uri));
        return it == answers.end() ? kestrava::media::ImagePoll{kestrava::media::NotSupported{}} : it->second;
    }
    void forget(std::string_view uri) override { forgotten.emplace_back(uri); }
    void forget_all() override {}
    std::size_t byte_size() const override { return 0; }
};

class StepClock {
public:
    kestrava::media::Clock clock() const {
        return [offset = offset_] { return kestrava::media::Instant{} + std::chrono::hours(1) + std::chrono::nanoseconds(offset->load()); };
    }
    void advance(std::chrono::nanoseconds step) { *offset_ += step.count(); }

private:
    std::shared_ptr<std::atomic<int64_t>> offset_ = std::make_shared<std::atomic<int64_t>>(0);
};

class Repaints {
public:
    std::function<void()> callback() {
        return [state = state_] {
            {
                std::lock_guard lock(state->mutex);
                ++state->count;
            }
            state->changed.notify_all();
        };
    }
    // Calls `poll` after every repaint until it returns true; false after `bound`.
    template <typename Poll>
    bool until(Poll&& poll, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        std::unique_lock lock(state_->mutex);
        for (;;) {
            const int seen = state_->count;
            lock.unlock();
            if (poll()) return true;
            lock.lock();
            if (!state_->changed.wait_until(lock, deadline, [&] { return state_->count != seen; })) return false;
        }
    }
    int count() const {
        std::lock_guard lock(state_->mutex);
        return state_->count;
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        int count = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace media_fixtures
