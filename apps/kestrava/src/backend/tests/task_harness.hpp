#pragma once
// Runs one request task to its end against the fake service's HTTP side and
// hands back the events it sent.

#include <deque>
#include <variant>
#include <vector>

#include <boost/json/parse.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "backend/task_frame.hpp"
#include "backend_harness.hpp"
#include "discord/http/tests/test_runtime.hpp"
#include "support/fake_service/http_server.hpp"

namespace backend_test {

class TaskRun {
public:
    TaskRun() {
        discord::server::set(http.base_url());
        auto [sink, receiver] = backend::event_queue(std::make_shared<CountingRepaint>());
        sink_.emplace(std::move(sink));
        events_.emplace(std::move(receiver));
    }

    backend::TaskContext context() const { return {client, *sink_}; }
    const backend::EventSink& sink() const { return *sink_; }

    // Runs `task` on a runtime of its own until it ends; the events it sent.
    std::vector<backend::Event> run(boost::asio::awaitable<void> task) {
        discord::http::testing::run(std::move(task));
        std::vector<backend::Event> sent;
        for (auto& tagged : events_->drain()) sent.push_back(std::move(tagged.event));
        return sent;
    }

    // The requests the fake service received, in order.
    std::vector<test_support::HttpRequestSeen> requests() const { return http.requests(); }

    test_support::HttpServer http;
    discord::http::testing::ScopedClock clock;
    discord::http::Http client = discord::http::Http::create("task-token");

private:
    std::optional<backend::EventSink> sink_;
    std::optional<backend::EventReceiver> events_;
};

template <class E>
const E& only(const std::vector<backend::Event>& events) {
    EXPECT_EQ(events.size(), 1u);
    if (events.empty()) throw std::runtime_error("no event");
    return std::get<E>(events.front().value);
}

inline boost::json::value body_of(const test_support::HttpRequestSeen& request) {
    return request.body.empty() ? boost::json::value(nullptr) : boost::json::parse(request.body);
}

}  // namespace backend_test
