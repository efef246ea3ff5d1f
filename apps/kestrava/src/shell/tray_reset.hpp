#pragma once
// The reset the tray's menu offers, once confirmed in the window: every saved
// login is ended at the service and forgotten, then, once the service answered
// or 4 s passed, the data directory (but its log) and the cache go and the
// program starts again.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/frame_clock.hpp"

namespace kestrava::shell {

inline constexpr std::chrono::seconds kResetWait{4};

struct ResetRun {
    Instant deadline;
    std::vector<std::string> replies;  // the logouts' reply keys still awaited
};

// What a confirmed reset has done so far.
struct TrayReset {
    bool asked = false;  // the confirmation is open in the window
    std::optional<ResetRun> run;
    bool done = false;  // the files are gone: nothing is written back on exit
};

// Drops the replies that `answered` (a reply came under that key); true once
// none is awaited or the deadline passed.
bool reset_wait_over(ResetRun& run, Instant now, const std::function<bool(const std::string&)>& answered);

}  // namespace kestrava::shell
