#pragma once
// What the stream session tests share: a stream's collected events, a
// session running on a thread of its own, and a session's settings for the
// fake voice server.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include "support/fake_voice/fake_voice_server.hpp"
#include "voice/stream/stream_session.hpp"

namespace voice::testing {

using namespace std::chrono_literals;

// Collects a stream's events.
struct Events {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<StreamEvent> seen;

    std::shared_ptr<StreamEvents> holder() {
        return std::make_shared<StreamEvents>([this](const StreamEvent& event) {
            std::lock_guard lock(mutex);
            seen.push_back(event);
            changed.notify_all();
        });
    }
    size_t count(StreamEvent::Kind kind) {
        std::lock_guard lock(mutex);
        return size_t(std::ranges::count(seen, kind, &StreamEvent::kind));
    }
    bool wait_connected() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return std::ranges::count(seen, StreamEvent::Kind::connected, &StreamEvent::kind) > 0; });
    }
};

// One session on a thread of its own, dropped with the runner.
class Running {
public:
    explicit Running(stream::SessionConfig config) {
        boost::asio::co_spawn(context_, stream::run_session(std::move(config)),
                              [this](std::exception_ptr, std::optional<std::string> result) {
                                  std::lock_guard lock(mutex_);
                                  result_ = std::move(result);
                                  ended_ = true;
                                  ended_changed_.notify_all();
                              });
        thread_ = std::thread([this] { context_.run(); });
    }
    ~Running() {
        context_.stop();
        thread_.join();
    }
    std::optional<std::optional<std::string>> result() {
        std::lock_guard lock(mutex_);
        if (!ended_) return std::nullopt;
        return result_;
    }
    // The session's end within the bound: its text, or none when it ended without one.
    std::optional<std::optional<std::string>> wait_result(std::chrono::milliseconds bound = 10s) {
        std::unique_lock lock(mutex_);
        if (!ended_changed_.wait_for(lock, bound, [&] { return ended_; })) return std::nullopt;
        return result_;
    }

private:
    boost::asio::io_context context_;
    std::mutex mutex_;
    std::condition_variable ended_changed_;
    bool ended_ = false;
    std::optional<std::string> result_;
    std::thread thread_;
};

inline stream::SessionConfig config_for(const test_support::FakeVoiceServer& server, uint64_t user,
                                 std::shared_ptr<StreamEvents> events) {
    stream::SessionConfig config;
    config.endpoint = server.ws_url();
    config.ids = stream::StreamIds(2, user, "session-" + std::to_string(user), "token");
    config.events = std::move(events);
    return config;
}

}  // namespace voice::testing
