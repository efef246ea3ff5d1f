#pragma once
// Tasks around people: profiles, opening a DM, answering message requests
// and loading their previews.

#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/json/fwd.hpp>

#include "backend/command.hpp"
#include "backend/event.hpp"
#include "backend/task_frame.hpp"

namespace kestrava::backend {

inline constexpr std::size_t kPreviewChunk = 25;

// The previews of a supplemental-data answer, in order; elements without a
// channel id (decimal text, optional '+', or a number) or a readable
// "message_preview" are left out.
std::vector<MessageRequestPreview> message_previews(const boost::json::array& answer);

boost::asio::awaitable<void> load_user_profile_task(TaskContext context, Command::LoadUserProfile command);
boost::asio::awaitable<void> open_dm_task(TaskContext context, Command::OpenDm command);
boost::asio::awaitable<void> answer_message_request_task(TaskContext context, Command::AnswerMessageRequest command);
boost::asio::awaitable<void> load_message_requests_task(TaskContext context, Command::LoadMessageRequests command);

}  // namespace kestrava::backend
