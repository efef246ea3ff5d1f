#pragma once
// What every request task owns and the ways it answers: the keyed answer, the
// failure toast and the error text they share.

#include <string>
#include <string_view>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "backend/event_sink.hpp"
#include "discord/http/errors.hpp"
#include "discord/http/http.hpp"

namespace spdlog {
class logger;
}  // namespace spdlog

namespace kestrava::backend {

// The request tasks' logger (target "kestrava::backend").
spdlog::logger& task_logger();

// A task's own clones of the REST handle and the event sink.
struct TaskContext {
    discord::http::Http http;
    EventSink sink;
};

// The text the user reads for the REST client's error (Error::from's text).
std::string error_text(const discord::http::Error& error);

// Sends Event::Error with the translation of `english` ("Couldn't …: {e}",
// written with i18n::marked) filled with `error`.
void send_failure_toast(const EventSink& sink, std::string_view english, std::string_view error);

// The keyed answer: RequestDone with `key` and the JSON value or the typed error.
void answer_key(const EventSink& sink, std::string key, discord::http::Result<boost::json::value> answer);

// A REST outcome as the backend's: the value, or the typed error.
template <class T>
Outcome<T> outcome_of(discord::http::Result<T> result) {
    if (!result) return std::unexpected(Error::from(result.error()));
    return std::move(*result);
}

// Starts `task` on `executor` without keeping a handle; an exception that
// escapes it is logged, never rethrown into the loop.
void spawn_task(const boost::asio::any_io_executor& executor, boost::asio::awaitable<void> task,
                std::string_view name);

// Logs at debug level, once per tag, that a command is not handled yet.
void log_unhandled(std::uint8_t tag, std::string_view name);

}  // namespace kestrava::backend
