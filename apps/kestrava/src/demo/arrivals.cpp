/*
 * Plays a fixed schedule of incoming messages into the demo. arrivals_task stores each message in
 * the shared state and then announces it, and with_arrivals later merges the stored ones into a
 * channel's first history page.
 */
#include "demo/arrivals.hpp"

#include <algorithm>
#include <functional>

#include <boost/json/array.hpp>

#include "demo/message_builder.hpp"
#include "demo/send.hpp"
#include "demo/state.hpp"
#include "demo/sample_users.hpp"

namespace kestrava::demo {

using namespace std::chrono_literals;

// Keep the rows in order of time: the task waits only for the difference to the row before.
const std::array<Arrival, 2> ARRIVALS{{
    {12s, 30, 1001, "hey, are you around? the crab build finally passes on my machine \U0001F980", false},
    {20s, 22, 1002, "<@1000> could you take a look at the theme I just posted in <#23>?", true},
}};

boost::json::object arrival_message(const Arrival& arrival, std::uint64_t id) {
    auto posted = message(id, arrival.channel_id, arrival.author_id, arrival.text);
    if (arrival.mentions_account) posted["mentions"] = boost::json::array{user(DEMO_ACCOUNT_ID)};
    return posted;
}

boost::json::array with_arrivals(DemoState& state, std::uint64_t channel_id, boost::json::array first_page) {
    // The callback returns a copy of the list, so the merging below works outside with().
    const auto arrived = state.arrivals.with([&](ArrivalStore& lists) {
        const auto list = lists.find(channel_id);
        return list == lists.end() ? boost::json::array{} : list->second;
    });
    if (!arrived || arrived->empty()) return first_page;
    for (const auto& message : *arrived) first_page.push_back(message);
    // A higher id counts as newer. A message without a readable id counts as 0 and sinks to the
    // end.
    std::ranges::stable_sort(first_page, std::greater{},
                             [](const boost::json::value& message) { return message_id_of(message).value_or(0); });
    return first_page;
}

boost::asio::awaitable<void> arrivals_task(TaskHandles handles,
                                           std::shared_ptr<const backend::EventSink> current_sink) {
    std::chrono::milliseconds waited{0};
    for (const Arrival& arrival : ARRIVALS) {
        // The times count from the task's start: the second wait is 20 - 12 = 8 s.
        co_await handles.clock->wait(arrival.after_start - waited);
        waited = arrival.after_start;
        auto posted = arrival_message(arrival, live_message_id(*handles.ids));
        remember_message(*handles.state, posted);
        // Stored before the event goes out, so a first page built in answer to it already holds
        // the message. This copies posted, which the dispatch then moves away.
        handles.state->arrivals.with([&](ArrivalStore& lists) { lists[arrival.channel_id].push_back(posted); });
        dispatch(*current_sink, "MESSAGE_CREATE", std::move(posted));
    }
}

}  // namespace kestrava::demo
