#pragma once
// Runs one asynchronous operation on a thread of its own with a private
// single-threaded runtime, and hands its output back to the awaiting task.

#include <functional>
#include <optional>
#include <string>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

namespace voice::timer {

using Output = std::optional<std::string>;
using Work = std::function<boost::asio::awaitable<Output>()>;

// Awaited on a strand (or a single-threaded executor). The output of the work,
// or a failure text of the thread itself.
boost::asio::awaitable<Output> isolated(std::string name, Work make);

}  // namespace voice::timer
