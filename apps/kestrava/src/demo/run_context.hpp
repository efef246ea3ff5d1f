#pragma once
// What the demo loop and its answers share for one run: the event sink, the
// run's state, the live-id counter, the client of theme downloads, the
// run's flags, the runtime tasks are spawned on and the clock they wait on.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>

#include "backend/event_sink.hpp"

namespace discord::http {
struct ClientConfig;
}  // namespace discord::http

namespace kestrava::demo {

class DemoState;  // demo/state.hpp

// The run's counter whose low 12 bits go under the time part of every live
// message id, so that ids made in the same millisecond differ.
using DemoIdCounter = std::atomic<std::uint64_t>;

// The time demo tasks wait on: the runtime's steady timers, or a clock a
// test advances by hand.
class DemoClock {
public:
    virtual ~DemoClock() = default;
    // Completes once `delay` has passed on this clock.
    virtual boost::asio::awaitable<void> wait(std::chrono::milliseconds delay) = 0;
};

// Waits on the runtime's steady timers.
std::shared_ptr<DemoClock> steady_clock_waits();

// What a detached task keeps of the run: its own copies of the shared
// handles, which outlive the loop.
struct TaskHandles {
    backend::EventSink sink;
    std::shared_ptr<DemoState> state;
    std::shared_ptr<DemoIdCounter> ids;
    std::shared_ptr<DemoClock> clock;
};

// One run of the demo loop. Handlers get it by reference; tasks take copies
// of the shared handles they need (never the DemoRun itself, which ends with
// the loop).
struct DemoRun {
    backend::EventSink sink;
    std::shared_ptr<DemoState> state;
    std::shared_ptr<DemoIdCounter> ids;
    std::shared_ptr<const discord::http::ClientConfig> theme_client;  // the live backend's theme downloads
    boost::asio::any_io_executor executor;
    std::shared_ptr<DemoClock> clock;
    // The sink the chatter and the arriving messages send through: none
    // until the first READY of the run, then the latest Connect's.
    std::shared_ptr<backend::EventSink> chatter_sink;
    std::shared_ptr<DemoClock> chatter_clock;  // the clock they wait on
    bool registry_announced = true;

    // Starts `task` on the run's runtime, detached; an exception that escapes
    // it is logged under `name`.
    void spawn(boost::asio::awaitable<void> task, std::string_view name) const;

    TaskHandles task_handles() const { return {sink, state, ids, clock}; }
};

// Sends the gateway dispatch `name` with `data` through `sink`.
void dispatch(const backend::EventSink& sink, std::string_view name, boost::json::value data);

}  // namespace kestrava::demo
