#pragma once
// Saving the status into the synced settings, and the commerce data:
// quests with the balance, the shop and the subscriptions.

#include <boost/asio/awaitable.hpp>

#include "backend/command.hpp"
#include "backend/task_frame.hpp"

namespace kestrava::backend {

boost::asio::awaitable<void> save_status_task(TaskContext context, Command::SaveStatus command);
// Quests and balance asked together; a failed balance only leaves it out.
boost::asio::awaitable<void> load_quests_task(TaskContext context);
boost::asio::awaitable<void> accept_quest_task(TaskContext context, Command::AcceptQuest command);
boost::asio::awaitable<void> load_shop_task(TaskContext context);
boost::asio::awaitable<void> load_subscriptions_task(TaskContext context);

}  // namespace kestrava::backend
