/*
 * Collects receiver feedback between ticks and turns it into a new bitrate. The two feedback
 * methods only keep the worst value seen; tick consumes both, though an estimate goes on capping
 * the rate for five seconds. The result stays at or below the maximum and does not fall under
 * 250,000 unless the maximum itself is lower.
 */
#include "voice/video/rate.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace voice::video {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kFloor = 250'000;
constexpr uint32_t kMinStep = 25'000;
constexpr uint8_t kHeavyLoss = 13;
constexpr uint8_t kLowLoss = 6;
constexpr uint64_t kMax32 = std::numeric_limits<uint32_t>::max();

}  // namespace

Rate::Rate(uint32_t max_rate, Instant start)
    : last_tick_(start), last_decrease_(start), current_(max_rate), max_(max_rate) {}

void Rate::estimate_arrived(uint32_t remb) {
    const auto kept = static_cast<uint32_t>(uint64_t{remb} * 4 / 5);
    pending_estimate_ = pending_estimate_ ? std::min(*pending_estimate_, kept) : kept;
}

void Rate::loss_reported(uint8_t fraction_lost) {
    loss_ = loss_pending_ ? std::max(loss_, fraction_lost) : fraction_lost;
    loss_pending_ = true;
}

std::optional<uint32_t> Rate::tick(Instant now) {
    if (now < last_tick_ || now - last_tick_ < 1s) return std::nullopt;
    last_tick_ = now;
    const bool had_loss = std::exchange(loss_pending_, false);
    const uint8_t loss = loss_;
    const std::optional<uint32_t> taken = std::exchange(pending_estimate_, std::nullopt);
    if (taken) {
        estimate_ = *taken;
        estimate_at_ = now;
    }
    uint32_t cap = max_;
    if (estimate_at_ && *estimate_at_ <= now && now - *estimate_at_ < 5s) cap = std::min(max_, estimate_);
    const uint32_t floor = std::min(max_, kFloor);
    cap = std::max(cap, floor);
    uint32_t r = std::min(cap, current_);
    const auto increase = [&] {
        if (now < last_decrease_ || now - last_decrease_ < 2s) return;
        // At 1,000,000 the step is 50,000; at 300,000 a twentieth is only 15,000, so 25,000 is
        // added.
        const uint64_t sum = uint64_t{r} + std::max(r / 20, kMinStep);
        r = std::min<uint64_t>(cap, std::min(sum, kMax32));
    };
    if (had_loss) {
        if (loss >= kHeavyLoss) {
            // 1,000,000 becomes 800,000. A result under the floor is lifted again below.
            r = static_cast<uint32_t>(std::min(uint64_t{r} * 4, kMax32) / 5);
            last_decrease_ = now;
        } else if (cap < current_) {
            last_decrease_ = now;
        } else if (loss < kLowLoss) {
            increase();
        }
    } else if (cap < current_) {
        // The cap has already lowered r; this restarts the two-second wait before any increase.
        last_decrease_ = now;
    } else if (taken) {
        // Without a loss report, only a fresh estimate allows an increase, so silence holds the
        // rate.
        increase();
    }
    uint32_t result = r >= floor ? r : kFloor;
    result = std::min(result, max_);
    if (result == current_) return std::nullopt;
    current_ = result;
    return result;
}

}  // namespace voice::video
