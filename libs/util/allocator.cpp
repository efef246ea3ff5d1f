#include "util/allocator.hpp"

#include <atomic>
#include <cstddef>
#include <utility>

// Resolved only when mimalloc is linked into the program.
extern "C" void mi_collect(bool force) __attribute__((weak));
extern "C" void mi_process_info(std::size_t* elapsed_msecs, std::size_t* user_msecs, std::size_t* system_msecs,
                                std::size_t* current_rss, std::size_t* peak_rss, std::size_t* current_commit,
                                std::size_t* peak_commit, std::size_t* page_faults) __attribute__((weak));
extern "C" void mi_option_set(int option, long value) __attribute__((weak));
extern "C" long mi_option_get(int option) __attribute__((weak));

namespace util::allocator {

void collect(bool force) {
    if (mi_collect) mi_collect(force);
}

std::optional<Figures> figures() {
    if (!mi_process_info) return std::nullopt;
    std::size_t elapsed = 0, user = 0, system = 0, rss = 0, peak_rss = 0, commit = 0, peak_commit = 0, faults = 0;
    mi_process_info(&elapsed, &user, &system, &rss, &peak_rss, &commit, &peak_commit, &faults);
    return Figures{.resident = rss, .peak_resident = peak_rss, .committed = commit, .peak_committed = peak_commit};
}

namespace {
std::atomic<std::uint64_t> snapshot_generation{0};
}  // namespace

void note_snapshot_written() { snapshot_generation.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t snapshots_written() { return snapshot_generation.load(std::memory_order_relaxed); }

void hold_freed_pages(bool hold) {
    constexpr long kDefaultDelayMs = 25;
    if (mi_option_set) mi_option_set(kFreedPagesDelayOption, hold ? kDefaultDelayMs : 0);
}

OptionCalls mimalloc_option_calls() {
    return {.get = mi_option_get, .set = mi_option_set, .collect = mi_collect};
}

void VideoFramePages::frame(bool shows_video) {
    if (!calls_.set || !calls_.get || shows_video == delay_before_.has_value()) return;
    if (shows_video) {
        delay_before_ = calls_.get(kFreedPagesDelayOption);
        calls_.set(kFreedPagesDelayOption, kHoldMs);
        return;
    }
    calls_.set(kFreedPagesDelayOption, *std::exchange(delay_before_, std::nullopt));
    if (calls_.collect) calls_.collect(false);
}

}  // namespace util::allocator
