#pragma once
// The message send queue: one worker that posts messages without uploads
// strictly in order and paces texts sent to other users' direct messages.

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "i18n/i18n.hpp"
#include "backend/command.hpp"
#include "backend/task_frame.hpp"
#include "util/queue.hpp"

namespace kestrava::backend {

struct SendJob {
    struct Message {
        MessageSend message;
        TaskContext context;
    };
    struct DirectText {
        Command::SendToUser text;
        TaskContext context;
    };
    std::variant<Message, DirectText> value;
};
using SendQueue = util::Queue<SendJob>;

inline constexpr std::string_view kNoDmText = i18n::marked("Discord didn't return the DM");

// Runs until the queue is closed and empty.
boost::asio::awaitable<void> send_queue_worker(std::shared_ptr<SendQueue> jobs);

// The pause before a direct text that follows another: (1.0 + 0.5 u) × 1.2 s.
discord::http::Duration direct_text_pause(double u);

// A uniform number in [0, 1) from the thread's random generator.
double random_unit();

}  // namespace kestrava::backend
