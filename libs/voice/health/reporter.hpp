#pragma once
// Writes one warning line every 30 s in which the audio path had trouble, and
// one at the end of the call.

#include <chrono>
#include <optional>
#include <string>

namespace voice::health {

// Takes every trouble counter (and the received count); the summary text, or
// nothing when all of them were 0.
std::optional<std::string> summary();

// The line the reporter logs for `period` ("30 s" or "end of call"), or
// nothing; takes the counters like summary().
std::optional<std::string> report_line(std::string_view period);

class Reporter {
public:
    using Clock = std::chrono::steady_clock;
    explicit Reporter(Clock::time_point now);
    ~Reporter();
    Reporter(const Reporter&) = delete;
    Reporter& operator=(const Reporter&) = delete;

    void tick(Clock::time_point now);

private:
    Clock::time_point next_report_;
};

}  // namespace voice::health
