#pragma once
// Runs one gateway session on a thread of its own, as the backend would, and
// records what it delivers to its sink.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include "discord/gateway/session.hpp"

namespace gateway_test {

using namespace std::chrono_literals;
namespace gw = discord::gateway;

// Waits short enough for tests; nothing here sleeps, only bounds.
inline gw::SessionOptions fast_options() {
    gw::SessionOptions options;
    options.hello_timeout = 5s;
    options.invalid_session_delay = 1ms;
    options.invalid_session_jitter_ms = 1;
    options.connect_timeout = 5s;
    return options;
}

class SessionRun {
public:
    // Called on the session's thread with each event, before it is recorded;
    // it may read the state, which the session owns meanwhile.
    using Observer = std::function<void(const gw::SessionEvent&, const gw::SessionState&)>;

    SessionRun(std::string url, gw::SessionState& state, gw::SessionOptions options = fast_options(),
               Observer observer = {})
        : state_(state), options_(std::move(options)), observer_(std::move(observer)) {
        sink_ = [this](gw::SessionEvent event) {
            if (observer_) observer_(event, state_);
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(event));
        };
        boost::asio::co_spawn(
            context_, gw::run_session(std::move(url), state_, commands_, sink_, options_),
            [this](std::exception_ptr error, gw::SessionEnd end) {
                std::lock_guard lock(mutex_);
                if (error) end = {gw::SessionEnd::Reconnect{"exception escaped the session"}};
                end_ = std::move(end);
                ended_.notify_all();
            });
        thread_ = std::thread([this] { context_.run(); });
    }

    ~SessionRun() {
        commands_.close();
        wait(5s);
        context_.stop();
        thread_.join();
    }

    gw::CommandQueue& commands() { return commands_; }

    std::optional<gw::SessionEnd> wait(std::chrono::milliseconds bound = 10s) {
        std::unique_lock lock(mutex_);
        ended_.wait_for(lock, bound, [&] { return end_.has_value(); });
        return end_;
    }

    // What the sink received so far, handed over (dispatch data moves, never copies).
    std::vector<gw::SessionEvent> take_events() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

private:
    gw::SessionState& state_;
    gw::SessionOptions options_;
    Observer observer_;
    gw::SessionSink sink_;
    gw::CommandQueue commands_;
    boost::asio::io_context context_;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    std::vector<gw::SessionEvent> events_;
    std::optional<gw::SessionEnd> end_;
};

// The reason of a Reconnect or Fatal end, else a description of the end.
inline std::string describe(const std::optional<gw::SessionEnd>& end) {
    if (!end) return "still running";
    if (auto* reconnect = std::get_if<gw::SessionEnd::Reconnect>(&end->value)) return "reconnect: " + reconnect->reason;
    if (auto* fatal = std::get_if<gw::SessionEnd::Fatal>(&end->value)) return "fatal: " + fatal->reason;
    if (std::holds_alternative<gw::SessionEnd::LoginEnded>(end->value)) return "login ended";
    return "stopped";
}

}  // namespace gateway_test
