#pragma once
// Server and channel administration: roles, channels, leaving, the server
// profile, per-server settings and moderation actions with their reason.

#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "backend/command.hpp"
#include "backend/task_frame.hpp"

namespace kestrava::backend {

// The audit-log reason as its header carries it: bytes below 0x20, above
// 0x7E and '%' as "%XX", every other byte unchanged.
std::string audit_reason_encode(std::string_view reason);

boost::asio::awaitable<void> change_role_task(TaskContext context, Command::ChangeRole command);
boost::asio::awaitable<void> save_channel_task(TaskContext context, Command::SaveChannel command);
boost::asio::awaitable<void> delete_channel_task(TaskContext context, Command::DeleteChannel command);
boost::asio::awaitable<void> create_channel_task(TaskContext context, Command::CreateChannel command);
boost::asio::awaitable<void> leave_guild_task(TaskContext context, Command::LeaveGuild command);
boost::asio::awaitable<void> leave_group_task(TaskContext context, Command::LeaveGroup command);
boost::asio::awaitable<void> load_guild_profile_task(TaskContext context, Command::LoadGuildProfile command);
boost::asio::awaitable<void> save_guild_setting_task(TaskContext context, Command::SaveGuildSetting command);
boost::asio::awaitable<void> moderation_action_task(TaskContext context, Command::ModerationAction command);

}  // namespace kestrava::backend
