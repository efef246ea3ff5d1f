#pragma once
// The tasks whose answer is a keyed result.

#include <boost/asio/awaitable.hpp>

#include "backend/command.hpp"
#include "backend/task_frame.hpp"

namespace kestrava::backend {

// One REST call; RequestDone with the key and the JSON answer or the error text.
boost::asio::awaitable<void> keyed_request_task(TaskContext context, Command::Request command);
// POSTs one multipart form (the fields in order, then the file as "file");
// RequestDone with the JSON answer or the error text.
boost::asio::awaitable<void> upload_form_task(TaskContext context, Command::UploadForm command);
// Uploads the files; RequestDone with the attachment descriptors or the error text.
boost::asio::awaitable<void> send_attachments_task(TaskContext context, Command::SendAttachments command);

}  // namespace kestrava::backend
