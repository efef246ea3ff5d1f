#pragma once
// The answers of the message tools nobody else waits for (poll post and votes,
// stickers, commands, scheduled sends, new threads): failures become error
// toasts, successes their follow-up. Each answer is read once.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/value.hpp>

namespace kestrava::hosts {

using Answer = std::expected<boost::json::value, std::string>;

// Votes go out under "poll:vote:" and the message id, so that two votes
// answered in one frame are both read.
inline constexpr std::string_view kPollVotePrefix = "poll:vote";

class ToolAnswersPort {
public:
    virtual ~ToolAnswersPort() = default;
    virtual std::optional<Answer> take(std::string_view key) = 0;
    virtual std::vector<Answer> take_prefixed(std::string_view prefix) = 0;
    virtual void toast(std::string text, bool is_error) = 0;
};

struct ToolAnswerFollowUps {
    std::function<void()> poll_posted;
    // The label of the scheduled moment the composer left; empty when none.
    std::function<std::string()> scheduled_label;
    // The scheduled send was answered: taken, or refused (its text goes back).
    std::function<void(bool accepted)> schedule_answered;
    std::function<void(const boost::json::value& thread)> thread_created;
};

// Once per frame, in the order poll post, votes, sticker, command, schedule, thread.
void read_tool_answers(ToolAnswersPort& port, const ToolAnswerFollowUps& follow_ups);

}  // namespace kestrava::hosts
