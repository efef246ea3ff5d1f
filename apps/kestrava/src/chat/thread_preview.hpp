#pragma once
// The card under a message that started a thread: the thread's name, its
// message count as a link, and how long ago it was last active.

#include <cstdint>
#include <optional>
#include <string>

#include "chat/body_context.hpp"

namespace kestrava::chat {

// How an age of 30 days or more reads: "30d+ ago" or ">30d ago".
enum class AgeCap : std::uint8_t { plus, greater_than };
// "just now", "{mins}m ago", "{hours}h ago", "{days}d ago" or the cap for
// an instant in milliseconds since the Unix epoch; one in the future is "just now".
std::string relative_time_short(std::int64_t instant_ms, std::int64_t now_ms, AgeCap cap = AgeCap::plus);
// "1 Message ›", "{n} Messages ›", or "See Thread ›" without a count.
std::string thread_link_text(std::optional<std::uint32_t> message_count);

void thread_preview(const BodyContext& body, std::optional<discord::model::Id> thread_id, const std::string& name);

}  // namespace kestrava::chat
