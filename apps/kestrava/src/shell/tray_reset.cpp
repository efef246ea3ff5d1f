/*
 * Prunes a reset's awaited replies and tells whether the wait is over; an empty list ends it
 * before the deadline.
 */
#include "shell/tray_reset.hpp"

#include <algorithm>

namespace kestrava::shell {

bool reset_wait_over(ResetRun& run, Instant now, const std::function<bool(const std::string&)>& answered) {
    std::erase_if(run.replies, answered);
    return run.replies.empty() || now >= run.deadline;
}

}  // namespace kestrava::shell
