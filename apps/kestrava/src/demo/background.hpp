#pragma once
// The demo's tasks that take time: a page of channel history, a user
// profile, the live chatter in channel 12, and the theme download (the one
// request of demo mode that reaches the network).

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "backend/event_sink.hpp"
#include "demo/run_context.hpp"
#include "discord/model/id.hpp"

namespace kestrava::demo {

inline constexpr std::chrono::milliseconds kHistoryDelay{150};
inline constexpr std::chrono::milliseconds kProfileDelay{200};
inline constexpr std::uint64_t kChatterChannelId = 12;

// After `delay`, the channel's history page before `before` (the first page
// without, with the messages that arrived in the channel), remembered in the
// demo state and sent as Loaded.
boost::asio::awaitable<void> history_task(discord::model::Id channel_id, std::optional<discord::model::Id> before,
                                          std::chrono::milliseconds delay, TaskHandles handles);

// After 200 ms, the sample profile of the user as UserProfileLoaded.
boost::asio::awaitable<void> profile_task(std::optional<discord::model::Id> guild_id, discord::model::Id user_id,
                                          TaskHandles handles);

// One row of the chatter: who writes what, and what becomes of it 5 s later.
struct ChatterRow {
    enum class FollowUp : std::uint8_t { none, edit, remove };
    std::uint64_t author_id;
    std::string_view text;
    FollowUp follow_up;
    std::string_view edited_text;  // for an edit
};
extern const std::array<ChatterRow, 6> CHATTER_ROWS;

// Every 15 s: typing, 2 s later a message, 5 s later its edit or deletion;
// runs until the runtime ends. Each event goes through `current_sink` as it is
// when the event is sent, so a later Connect's login receives the chatter.
boost::asio::awaitable<void> chatter_task(TaskHandles handles,
                                          std::shared_ptr<const backend::EventSink> current_sink);

}  // namespace kestrava::demo
