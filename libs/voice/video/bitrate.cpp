#include "voice/video/bitrate.hpp"

#include <algorithm>
#include <array>

namespace voice::screen {
namespace {

struct Row {
    uint64_t pixels;
    uint64_t rate;
};
constexpr std::array<Row, 5> kRates{{{409'920, 2'500'000},
                                     {921'600, 4'000'000},
                                     {2'073'600, 7'000'000},
                                     {3'686'400, 10'000'000},
                                     {8'294'400, 14'000'000}}};
constexpr uint64_t kFloor = 1'000'000;
constexpr uint64_t kCap = 20'000'000;

uint64_t base_rate(uint64_t pixels) {
    if (pixels <= kRates[0].pixels) return std::max(kFloor, pixels * kRates[0].rate / kRates[0].pixels);
    for (size_t i = 1; i < kRates.size(); ++i) {
        const Row& low = kRates[i - 1];
        const Row& high = kRates[i];
        if (pixels <= high.pixels) return low.rate + (pixels - low.pixels) * (high.rate - low.rate) / (high.pixels - low.pixels);
    }
    return kRates.back().rate;
}

}  // namespace

uint64_t Settings::bit_rate() const {
    const uint64_t b = base_rate(uint64_t{width} * height);
    uint64_t rate = b;
    if (fps < 16) {
        rate = b * 7 / 10;
    } else if (fps <= 30) {
        rate = b;
    } else if (fps <= 60) {
        rate = b * 3 / 2;
    } else if (fps <= 90) {
        rate = b * 2;
    } else {
        rate = b * 5 / 2;
    }
    return std::min(rate, kCap);
}

}  // namespace voice::screen
