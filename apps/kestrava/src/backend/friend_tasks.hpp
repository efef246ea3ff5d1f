#pragma once
// The friend-list worker, which sends friend-list changes one at a time with
// randomised pauses, and the one-shot friend request by user name and the
// ignore switch.

#include <functional>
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

inline constexpr std::string_view kCaptchaRejectedText = i18n::marked("Discord didn't accept the captcha. Try again.");
inline constexpr std::string_view kDefaultFriendLocation = "Friends";

struct FriendChangeKind {
    struct Request {};
    struct Remove {};
    struct ConfirmAccept {};
    struct CaptchaRetry {
        CaptchaSolution captcha;
        bool confirm = false;
    };
    std::variant<Request, Remove, ConfirmAccept, CaptchaRetry> value;
};

// One change for the worker, with the clones of the REST handle and the
// event sink of the login that asked for it.
struct FriendQueueItem {
    FriendChangeKind kind;
    Id user_id;
    std::optional<std::string> location;
    TaskContext context;
};
using FriendQueue = util::Queue<FriendQueueItem>;

// The item for a friend-list command (FriendChange, AcceptStrangerRequest,
// RetryFriendChange); none for any other command.
std::optional<FriendQueueItem> friend_queue_item(Command& command, const TaskContext& context);

// The pause after a change: 1.5 s, or 8.0 s once five changes ended in the
// last minute; times (1 + 0.4 u).
discord::http::Duration friend_change_pause(std::size_t recent_changes, double u);

// Runs until the queue is closed; `random` gives uniform numbers in [0, 1).
boost::asio::awaitable<void> friend_worker(std::shared_ptr<FriendQueue> queue, std::function<double()> random);

boost::asio::awaitable<void> add_friend_task(TaskContext context, Command::AddFriend command);
boost::asio::awaitable<void> set_ignored_task(TaskContext context, Command::SetIgnored command);

}  // namespace kestrava::backend
