/*
 * Works out figures and texts from a poll, a time passed in and a pending choice, and keeps
 * nothing between calls. poll_figures takes its time text from poll_time_text and its top count
 * from answer_tally; its result then feeds shows_results. Only toggle_choice changes an argument.
 */
#include "chat/poll_rules.hpp"

#include <algorithm>

#include "i18n/dates.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::chat {

AnswerTally answer_tally(const Poll& poll, std::uint32_t answer_id) {
    if (!poll.results) return {};
    for (const auto& count : poll.results->answer_counts)
        if (count.id == answer_id) return {count.count, count.me_voted};
    return {};
}

PollFigures poll_figures(const Poll& poll, std::chrono::system_clock::time_point now) {
    PollFigures figures;
    figures.time_text = poll_time_text(poll, now);
    if (poll.results) {
        // Sums votes, not voters: someone who picked two answers adds 2 to the total.
        for (const auto& count : poll.results->answer_counts) {
            figures.total += count.count;
            figures.voted = figures.voted || count.me_voted;
        }
    }
    for (const auto& answer : poll.answers) figures.top = std::max(figures.top, answer_tally(poll, answer.answer_id).count);
    // poll_time_text also returns this text once the expiry has passed, so an ended poll counts as
    // closed before its results are finalized. Both sides must keep the same translation key, or
    // the comparison fails.
    figures.closed = (poll.results && poll.results->is_finalized) || figures.time_text == i18n::tr("Poll closed");
    return figures;
}

std::uint32_t vote_percent(std::uint32_t count, std::uint32_t total) {
    if (total == 0) return 0;
    // Integer rounding, halves up: (200 × count + total) ÷ (2 × total).
    return static_cast<std::uint32_t>((200ull * count + total) / (2ull * total));
}

std::string poll_time_text(const Poll& poll, std::chrono::system_clock::time_point now) {
    if (poll.results && poll.results->is_finalized) return std::string(i18n::tr("Poll closed"));
    if (!poll.expiry) return {};
    const auto expiry = i18n::parse_rfc3339(*poll.expiry);
    if (!expiry) return {};
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(*expiry - now).count();
    if (left <= 0) return std::string(i18n::tr("Poll closed"));
    // Units round down: 90000 seconds gives 1 day, 7199 gives 1 hour, and 30 seconds, where 30 /
    // 60 is 0, is raised to 1 minute.
    if (left >= 86400) return i18n::tr_args("{n}d left", {{"n", left / 86400}});
    if (left >= 3600) return i18n::tr_args("{n}h left", {{"n", left / 3600}});
    return i18n::tr_args("{n}m left", {{"n", std::max<std::int64_t>(1, left / 60)}});
}

std::string votes_text(std::uint32_t count) {
    return i18n::tr_count("{n} votes", "n", count);
}

bool shows_results(const PollFigures& figures, bool asked_for_results) {
    return figures.closed || figures.voted || asked_for_results;
}

void toggle_choice(std::vector<std::uint32_t>& selection, std::uint32_t answer_id, bool allow_multiselect) {
    if (const auto found = std::find(selection.begin(), selection.end(), answer_id); found != selection.end()) {
        selection.erase(found);
    } else if (allow_multiselect) {
        selection.push_back(answer_id);
    } else {
        selection = {answer_id};
    }
}

}  // namespace kestrava::chat
