#pragma once
// The two messages that reach the demo account while a person tries the demo:
// a sample friend's direct message and a server message that mentions the
// account. They arrive once per run as the service would send them, so the
// unread marks, mention counts and notifications answer them as they answer
// real ones.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "backend/event_sink.hpp"
#include "demo/run_context.hpp"

namespace kestrava::demo {

class DemoState;  // demo/state.hpp

// One arriving message: when it comes (counted from the task's start), where,
// from whom and what it says.
struct Arrival {
    std::chrono::milliseconds after_start;
    std::uint64_t channel_id;
    std::uint64_t author_id;
    std::string_view text;
    bool mentions_account;  // the account is in the message's mention list
};

// The direct message from sample friend 1001 in conversation 30, then the
// mention by 1002 in the second sample server's chat.
extern const std::array<Arrival, 2> ARRIVALS;

// The message as the service sends it in MESSAGE_CREATE, with the id `id`.
boost::json::object arrival_message(const Arrival& arrival, std::uint64_t id);

// The channel's first history page with the messages that arrived in the
// channel put in among them, newest first, so that opening the channel shows
// what arrived there.
boost::json::array with_arrivals(DemoState& state, std::uint64_t channel_id, boost::json::array first_page);

// Waits for each arrival in turn, remembers its message in the demo state
// (also as an arrival of its channel) and sends it as MESSAGE_CREATE through
// `current_sink` as it is at that moment; then ends.
boost::asio::awaitable<void> arrivals_task(TaskHandles handles,
                                           std::shared_ptr<const backend::EventSink> current_sink);

}  // namespace kestrava::demo
