/*
 * Gives freed memory back along two separate paths. Worker threads call trim_memory, which asks a
 * schedule of their own how much to collect; the background thread wakes on a timer, copies the
 * shared idle signals into an IdleCheck and lets its IdleWatcher decide. The watcher has one set
 * of state for calls and one for idle periods, and in both a repeated full collection needs time
 * to pass and memory to grow. The signals are the only state shared between the interface thread
 * and the background thread.
 */
#include "diagnostics/memory_trim.hpp"

#include <thread>

#include <fmt/format.h>

#include "app_clock.hpp"
#include "diagnostics/process_stats.hpp"
#include "util/allocator.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"

namespace kestrava::diagnostics {
namespace {

using namespace std::chrono_literals;

constexpr auto kFullEvery = 15s;
constexpr auto kLightAtMost = 1s;
// Growth over the baseline, in MiB, that a repeated full collection needs both in a call and while
// idle.
constexpr uint64_t kGrowthMib = 64;
constexpr uint64_t kCallSettleSecs = 60;
constexpr uint64_t kCallTrimEverySecs = 60;
constexpr uint64_t kIdleTrimEverySecs = 300;
constexpr uint64_t kStartQuietSecs = 30;
constexpr auto kCheckEvery = 10s;

}  // namespace

void collect_memory(Collection collection) {
    if (collection != Collection::none) util::allocator::collect(collection == Collection::full);
}

Collection TrimSchedule::next(Clock::time_point now, uint64_t generation_now) {
    // With an unchanged generation, a full collection at 0 s is followed by none at 0.5 s, a light
    // one at 1 s and the next full one at 15 s. A changed generation brings the full one forward
    // and starts a new window.
    if (!window_start_ || generation_now != generation_seen_ || now - *window_start_ >= kFullEvery) {
        window_start_ = now;
        generation_seen_ = generation_now;
        last_call_ = now;
        return Collection::full;
    }
    if (now < last_call_ || now - last_call_ < kLightAtMost) return Collection::none;
    last_call_ = now;
    return Collection::light;
}

void trim_memory() {
    // One schedule per thread needs no lock, and the first call on a new thread is a full
    // collection.
    thread_local TrimSchedule schedule;
    collect_memory(schedule.next(TrimSchedule::Clock::now(), util::allocator::snapshots_written()));
}

IdleSignals& idle_signals() {
    static IdleSignals signals;
    return signals;
}

std::optional<std::string> IdleWatcher::check(const IdleCheck& check, const std::function<uint64_t()>& resident_mib) {
    // A busy call goes to check_idle, which declines it, and call_ stays set. The settling time
    // therefore does not start again when the busy spell ends.
    if (check.in_call && !check.busy) return check_call(check, resident_mib);
    if (!check.in_call) call_ = false;
    return check_idle(check, resident_mib);
}

std::optional<std::string> IdleWatcher::check_call(const IdleCheck& check,
                                                   const std::function<uint64_t()>& resident_mib) {
    const uint64_t rss = resident_mib();
    // The first check in a call only starts its clock and clears what an earlier call left behind.
    if (!call_) {
        call_ = true;
        call_start_ = check.uptime_secs;
        last_call_trim_ = 0;
        call_baseline_ = 0;
        return std::nullopt;
    }
    if (check.uptime_secs < call_start_ + kCallSettleSecs) return std::nullopt;
    if (last_call_trim_ != 0) {
        // The baseline is taken at the first check after a trim, so it measures what the
        // collection left. After a trim at 160 s and a reading of 400 MiB at 170 s, the next trim
        // needs an uptime of at least 220 s and at least 464 MiB.
        if (call_baseline_ == 0) call_baseline_ = rss;
        if (check.uptime_secs < last_call_trim_ + kCallTrimEverySecs || rss < call_baseline_ + kGrowthMib)
            return std::nullopt;
    }
    last_call_trim_ = check.uptime_secs;
    call_baseline_ = 0;
    return fmt::format("memory: in a call with {} MB in RAM, unused pages handed back to the system", rss);
}

std::optional<std::string> IdleWatcher::check_idle(const IdleCheck& check,
                                                   const std::function<uint64_t()>& resident_mib) {
    // An old idle_baseline_ may stay: it is read only while idle_mark_ is set, and the next trim
    // clears it.
    if (check.last_input_secs > idle_mark_) idle_mark_ = 0;  // new input ends the idle period
    const uint64_t threshold = check.window_shown ? 300 : 60;
    // The threshold is added to the input time because the values are unsigned: input stamped just
    // after the uptime was read would make a subtraction wrap. The same test keeps the subtraction
    // in the log line from wrapping.
    if (check.uptime_secs < kStartQuietSecs || check.busy || check.in_call ||
        check.uptime_secs < check.last_input_secs + threshold)
        return std::nullopt;
    const uint64_t rss = resident_mib();
    // The first trim of an idle period needs no growth; only repeats wait for 64 MiB more and 300
    // s.
    if (idle_mark_ != 0) {
        if (idle_baseline_ == 0) idle_baseline_ = rss;
        if (rss < idle_baseline_ + kGrowthMib || check.uptime_secs < idle_mark_ + kIdleTrimEverySecs)
            return std::nullopt;
    }
    idle_baseline_ = 0;
    idle_mark_ = check.uptime_secs;
    return fmt::format("memory: idle {} s with {} MB in RAM, unused pages handed back to the system",
                       check.uptime_secs - check.last_input_secs, rss);
}

void start_idle_memory_thread() {
    auto thread = util::start_named_thread("idle-memory", [] {
        const auto log = util::log::logger("kestrava::diagnostics::idle");
        IdleWatcher watcher;
        for (;;) {
            std::this_thread::sleep_for(kCheckEvery);
            collect_memory(Collection::light);
            const auto& signals = idle_signals();
            // Relaxed loads are enough: the flags guard no other data, and a mix of two frames
            // only affects the decision of this one check.
            const IdleCheck check{
                .uptime_secs = app::secs_since_start(),
                .last_input_secs = signals.last_input_secs.load(std::memory_order_relaxed),
                .window_shown = signals.window_shown.load(std::memory_order_relaxed),
                .busy = signals.busy.load(std::memory_order_relaxed),
                .in_call = signals.in_call.load(std::memory_order_relaxed),
            };
            // The line is formatted before the full collection, so it reports the size that led to
            // it.
            if (auto line = watcher.check(check, resident_mib)) {
                collect_memory(Collection::full);
                log->info("{}", *line);
            }
        }
    });
    // The loop has no end, so nothing could join this thread; the watcher lives inside it and
    // needs no lock.
    if (thread) thread->detach();
}

}  // namespace kestrava::diagnostics
