#include "hosts/tool_answers.hpp"

#include "i18n/i18n.hpp"

namespace kestrava::hosts {

void read_tool_answers(ToolAnswersPort& port, const ToolAnswerFollowUps& follow_ups) {
    const auto fail = [&](std::string text) { port.toast(std::move(text), true); };
    if (auto answer = port.take("poll:create")) {
        if (!*answer) fail(i18n::tr_args("Couldn't post the poll: {error}", {{"error", answer->error()}}));
        else if (follow_ups.poll_posted) follow_ups.poll_posted();
    }
    for (const Answer& vote : port.take_prefixed(kPollVotePrefix))
        if (!vote) fail(i18n::tr_args("Couldn't vote: {error}", {{"error", vote.error()}}));
    if (auto answer = port.take("sticker:send"); answer && !*answer)
        fail(i18n::tr_args("Couldn't send the sticker: {error}", {{"error", answer->error()}}));
    if (auto answer = port.take("cmd:run"); answer && !*answer)
        fail(i18n::tr_args("Couldn't run the command: {error}", {{"error", answer->error()}}));
    if (auto answer = port.take("sched:create")) {
        if (follow_ups.schedule_answered) follow_ups.schedule_answered(answer->has_value());
        if (!*answer) {
            fail(i18n::tr_args("Couldn't schedule the message: {error}", {{"error", answer->error()}}));
        } else {
            const std::string when = follow_ups.scheduled_label ? follow_ups.scheduled_label() : std::string();
            port.toast(i18n::tr_args("Message scheduled for {when}.", {{"when", when}}), false);
        }
    }
    if (auto answer = port.take("thread:create")) {
        if (!*answer) fail(i18n::tr_args("Couldn't create the thread: {error}", {{"error", answer->error()}}));
        else if (follow_ups.thread_created) follow_ups.thread_created(**answer);
    }
}

}  // namespace kestrava::hosts
