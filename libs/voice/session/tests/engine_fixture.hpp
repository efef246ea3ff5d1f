/*
 * Drives one call from the test's thread while an io_context runs on a background thread. start()
 * gives the engine a callback that appends each event to a list under a mutex and signals a
 * condition variable. The waiting methods check their condition over that whole list, so an event
 * that arrived before the wait still counts. Destruction stops the call, allows it a bounded time
 * to report its end, and then shuts the runtime down.
 */
#pragma once
// A backend runtime on a thread of its own and one call engine on it, with the
// events it reported.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "voice/audio/fake_layer.hpp"
#include "voice/session/call.hpp"

namespace voice::testing {

class Engine {
public:
    Engine() : work_(io_.get_executor()), thread_([this] { io_.run(); }) {}
    ~Engine() {
        if (handle_) {
            handle_->stop();
            // The runtime is still running during this wait; after ten seconds without an Ended
            // event the teardown goes on anyway.
            wait_for_end(std::chrono::seconds(10));
        }
        handle_.reset();
        work_.reset();
        // Makes run() return even if handlers are still pending, so the join below cannot hang on
        // leftover work.
        io_.stop();
        thread_.join();
    }

    void start(JoinParams join, std::expected<std::string, std::string_view> endpoint, EngineOptions options = {}) {
        // Tests feed the frame channels themselves: a device layer without devices starts no device thread.
        if (!options.audio_layer) options.audio_layer = std::make_shared<audio::FakeLayer>();
        handle_.emplace(VoiceHandle::start(
            std::move(join), std::move(endpoint), io_.get_executor(),
            [this](VoiceEvent event) {
                {
                    std::lock_guard lock(mutex_);
                    events_.push_back(std::move(event));
                }
                changed_.notify_all();
            },
            nullptr, std::move(options)));
    }

    // Valid only after start(); before that the optional is empty and must not be dereferenced.
    VoiceHandle& handle() { return *handle_; }

    std::vector<VoiceEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

    bool wait_for(const std::function<bool(const std::vector<VoiceEvent>&)>& done,
                  std::chrono::milliseconds bound = std::chrono::seconds(15)) {
        std::unique_lock lock(mutex_);
        // The predicate runs with mutex_ held, so it must use the list it is given: calling
        // events() from it would lock the same mutex twice. On timeout the result is the
        // predicate's last answer.
        return changed_.wait_for(lock, bound, [&] { return done(events_); });
    }

    bool wait_for_event(const VoiceEvent& wanted, std::chrono::milliseconds bound = std::chrono::seconds(15)) {
        return wait_for([&](const auto& events) { return std::ranges::find(events, wanted) != events.end(); }, bound);
    }

    // The end reason, once the call ended within the bound.
    std::optional<std::optional<std::string>> wait_for_end(std::chrono::milliseconds bound = std::chrono::seconds(15)) {
        // Two levels: an empty outer optional means no end was seen within the bound, an empty
        // inner one means the call ended without a reason.
        std::optional<std::optional<std::string>> reason;
        wait_for(
            [&](const auto& events) {
                for (const auto& event : events)
                    if (auto* ended = std::get_if<VoiceEvent::Ended>(&event.value)) reason = ended->reason;
                return reason.has_value();
            },
            bound);
        return reason;
    }

private:
    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    // Must stay declared after io_ and work_: members initialise in this order and the thread
    // enters run() at once, which would return early without the work guard.
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<VoiceEvent> events_;
    std::optional<VoiceHandle> handle_;
};

}  // namespace voice::testing
