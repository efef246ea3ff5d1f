#pragma once
// Keyed requests that need the HTTP status or a second factor.

#include <boost/asio/awaitable.hpp>

#include "backend/command.hpp"
#include "backend/task_frame.hpp"

namespace kestrava::backend {

// The service's code for "prove a second factor first".
inline constexpr std::uint64_t kMfaRequiredCode = 60003;

// RequestDone with {"status": status, "body": answer} for an answer of any
// status; the error text only when the call itself failed.
boost::asio::awaitable<void> request_with_status_task(TaskContext context, Command::RequestWithStatus command);

// The action, after completing the second factor at "/mfa/finish" when a
// proof is given; a demand for a factor answers {"__mfa": the "mfa" object}.
boost::asio::awaitable<void> finish_mfa_task(TaskContext context, Command::FinishMfa command);

}  // namespace kestrava::backend
