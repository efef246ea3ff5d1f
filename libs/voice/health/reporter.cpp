/*
 * Turns the process-wide counters into one warning line per period with trouble, and a last one
 * when the Reporter is destroyed. Reading a counter also resets it, so each line covers only what
 * happened since the previous one.
 */
#include "voice/health/reporter.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "util/log.hpp"
#include "voice/health/counters.hpp"

namespace voice::health {

namespace {

constexpr auto kPeriod = std::chrono::seconds(30);

// Holds a reference, so the table reads and resets the live counter.
struct Trouble {
    Counter& counter;
    const char* text;
};

const std::array<Trouble, 11>& troubles() {
    static const std::array<Trouble, 11> list{{
        {PACKETS_CONCEALED, "packets concealed"},
        {JITTER_RESETS, "jitter resets"},
        {LATE_PACKETS_TRIMMED, "late packets trimmed"},
        {LATE_TICKS, "late ticks"},
        {CATCH_UP_TICKS, "catch-up ticks"},
        {STALLS, "stalls (audio flushed)"},
        {PLAYBACK_GAPS, "playback gaps"},
        {PLAYBACK_FRAMES_TRIMMED, "playback frames trimmed"},
        {PLAYBACK_FRAMES_DROPPED, "playback frames dropped"},
        {MIC_OVERRUNS, "microphone overruns"},
        {MIC_FRAMES_DROPPED, "microphone frames dropped"},
    }};
    return list;
}

}  // namespace

std::optional<std::string> summary() {
    PACKETS_RECEIVED.exchange(0);
    std::string text;
    for (const auto& trouble : troubles()) {
        const uint32_t value = trouble.counter.exchange(0);
        // Zero counters are left out: 3 late ticks and 1 stall give "late ticks 3, stalls (audio
        // flushed) 1".
        if (value == 0) continue;
        if (!text.empty()) text += ", ";
        text += fmt::format("{} {}", trouble.text, value);
    }
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::string> report_line(std::string_view period) {
    // Must be read before summary(), which sets this counter to 0.
    const uint32_t received = PACKETS_RECEIVED.load();
    const uint32_t worst = WORST_LATE_MS.exchange(0);
    auto text = summary();
    if (!text) {
        PACKETS_RECEIVED.store(0);
        return std::nullopt;
    }
    return fmt::format("voice health ({}, {} packets received): {}; worst tick delay {} ms", period, received,
                       *text, worst);
}

Reporter::Reporter(Clock::time_point now) : next_report_(now + kPeriod) {
    // The counters outlive a call, so leftovers from before this reporter are thrown away.
    summary();
    WORST_LATE_MS.store(0);
}

Reporter::~Reporter() {
    if (auto line = report_line("end of call")) util::log::logger("voice::health")->warn("{}", *line);
}

void Reporter::tick(Clock::time_point now) {
    if (now < next_report_) return;
    // Counted from now rather than from the missed deadline, so a long pause gives one report, not
    // a burst.
    next_report_ = now + kPeriod;
    if (auto line = report_line("30 s")) util::log::logger("voice::health")->warn("{}", *line);
}

}  // namespace voice::health
