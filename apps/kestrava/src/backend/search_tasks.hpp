#pragma once
// Read-only tasks of the search panel and the mentions inbox.

#include <boost/asio/awaitable.hpp>

#include "backend/command.hpp"
#include "backend/task_frame.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::backend {

inline constexpr std::string_view kStillIndexingText =
    i18n::marked("Discord is still indexing this server's messages. Try again in a few seconds.");

// The hits of a search answer: (total, the hit of each group); the indexing
// error when the answer has no "messages".
Outcome<std::pair<std::uint64_t, std::vector<discord::model::Message>>> read_search_answer(
    const boost::json::value& answer);

boost::asio::awaitable<void> search_task(TaskContext context, Command::Search command);
boost::asio::awaitable<void> mentions_task(TaskContext context);

}  // namespace kestrava::backend
