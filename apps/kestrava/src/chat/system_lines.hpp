#pragma once
// Which messages are system lines and the sentences they read: the group and
// call lines, the human call duration, the AutoMod time-out, the poll
// result's figures and the AutoMod alert's words.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "discord/model/message.hpp"

namespace kestrava::chat {

using discord::model::Message;

// Message types the body treats apart.
namespace message_type {
inline constexpr std::uint8_t kDefault = 0;
inline constexpr std::uint8_t kCall = 3;
inline constexpr std::uint8_t kPinned = 6;
inline constexpr std::uint8_t kThreadCreated = 18;
inline constexpr std::uint8_t kReply = 19;
inline constexpr std::uint8_t kCommand = 20;
inline constexpr std::uint8_t kContextCommand = 23;
inline constexpr std::uint8_t kAutoMod = 24;
inline constexpr std::uint8_t kPollResult = 46;
inline constexpr std::uint8_t kFriendAccepted = 67;
// Never a message type: the icon of a missed call.
inline constexpr std::uint8_t kMissedCallIcon = 253;
}  // namespace message_type

// The line of a group or call message with `who` for its author; none for
// ordinary messages and for kinds with their own notice.
std::optional<std::string> system_line_text(const Message& message, std::string_view who);

struct CallLine {
    std::string text;
    bool missed = false;
};
// The call line: with its length once the call has ended, "missed" when the
// own user neither started nor joined it.
CallLine call_line_text(const Message& message, std::string_view who, std::optional<discord::model::Id> me);
// "a few seconds", "a minute", "{minutes} minutes", "an hour", "{hours} hours", "a day", "{days} days".
std::string call_duration_text(std::int64_t seconds);

// Whether the message is drawn as a system line rather than a chat message.
bool is_system_line(const Message& message);

// The AutoMod time-out: whole hours from an hour on ("2h"), else whole minutes, at least 1 ("1m").
std::string timeout_text(std::uint64_t seconds);

// An embed field's value by exact name, the first one winning.
std::optional<std::string_view> embed_field(const discord::model::Embed& embed, std::string_view name);
// An unsigned 32-bit decimal with an optional leading "+"; none otherwise.
std::optional<std::uint32_t> parse_count(std::string_view text);

// An unsigned 64-bit decimal with an optional leading "+"; none otherwise.
std::optional<std::uint64_t> parse_decimal(std::string_view text);

// What the poll-result card reads of the message's "poll_result" embed.
struct PollResultFigures {
    std::string question;
    std::uint32_t total = 0;
    std::uint32_t victor_votes = 0;
    std::optional<std::string> victor_text;
    std::optional<std::string> victor_emoji;
    bool has_winner() const { return victor_text && victor_votes > 0; }
};
PollResultFigures poll_result_figures(const Message& message);
// "Winning answer • {pct}%", or the vote count when there was no winner.
std::string poll_result_detail(const PollResultFigures& figures);

// The AutoMod alert's title and description by its notification type.
struct AlertWords {
    std::string title;
    std::optional<std::string> description;
};
AlertWords automod_alert_words(std::string_view notification_type);

}  // namespace kestrava::chat
