#pragma once
// The request tasks of messages: history pages, sending with the captcha
// exchange, edits, deletes, typing, reactions, pins, acknowledgements.

#include <memory>

#include <boost/asio/awaitable.hpp>

#include "backend/ack_token.hpp"
#include "backend/command.hpp"
#include "backend/task_frame.hpp"
#include "discord/http/calls.hpp"

namespace kestrava::backend {

inline constexpr std::string_view kCaptchaFailedText =
    "Discord wants a captcha for this message, and Kestrava couldn't complete it. Try again, or send it once from "
    "Discord itself.";

boost::asio::awaitable<void> load_messages_task(TaskContext context, Command::LoadMessages command);
// Posts the message; on failure SendFailed, or MessageCaptcha for a first captcha.
boost::asio::awaitable<void> send_with_captcha(TaskContext context, MessageSend message);
boost::asio::awaitable<void> edit_message_task(TaskContext context, Command::EditMessage command);
boost::asio::awaitable<void> delete_message_task(TaskContext context, Command::DeleteMessage command);
boost::asio::awaitable<void> typing_task(TaskContext context, Command::Typing command);
boost::asio::awaitable<void> reaction_task(TaskContext context, Command::SetReaction command);
boost::asio::awaitable<void> pin_task(TaskContext context, Command::SetPinned command);
boost::asio::awaitable<void> ack_task(TaskContext context, std::shared_ptr<AckToken> token, Command::AckMessage command);
boost::asio::awaitable<void> mark_unread_task(TaskContext context, Command::MarkUnread command);
boost::asio::awaitable<void> load_pins_task(TaskContext context, Command::LoadPins command);

}  // namespace kestrava::backend
