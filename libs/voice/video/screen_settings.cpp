/*
 * Parses and prints capture source names of the form kind:number, and picks a video bit rate from
 * picture size and frame rate. The size sets a base rate by interpolation in a table, which the
 * frame rate then scales up or down under a fixed cap.
 */
#include "voice/video/screen_settings.hpp"

#include <algorithm>
#include <array>
#include <charconv>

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
    // Small pictures scale in proportion; below 163'968 pixels the floor takes over.
    if (pixels <= kRates[0].pixels) return std::max(kFloor, pixels * kRates[0].rate / kRates[0].pixels);
    for (size_t i = 1; i < kRates.size(); ++i) {
        const Row& low = kRates[i - 1];
        const Row& high = kRates[i];
        // 1600 × 900 is 1'440'000 pixels, 45% of the way from the second row to the third, so it
        // gets 4'000'000 + 1'350'000 = 5'350'000. Multiplying before dividing keeps the fraction.
        if (pixels <= high.pixels) return low.rate + (pixels - low.pixels) * (high.rate - low.rate) / (high.pixels - low.pixels);
    }
    return kRates.back().rate;
}

}  // namespace

std::optional<SourceId> SourceId::parse(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view digits = text.substr(colon + 1);
    // from_chars rejects a plus sign, so one is dropped first: "window:+7" parses and prints back
    // as "window:7".
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Numbers too large for 64 bits fail here, and zero is not a valid source.
    if (error != std::errc{} || end != digits.data() + digits.size() || number == 0) return std::nullopt;
    const std::string_view kind = text.substr(0, colon);
    if (kind == "display") return SourceId(Display{number});
    if (kind == "window") return SourceId(Window{number});
    if (kind == "camera") return SourceId(Camera{number});
    return std::nullopt;
}

std::string SourceId::text() const {
    if (const auto* display = std::get_if<Display>(&kind_)) return "display:" + std::to_string(display->number);
    if (const auto* window = std::get_if<Window>(&kind_)) return "window:" + std::to_string(window->number);
    return "camera:" + std::to_string(std::get<Camera>(kind_).number);
}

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
    // The cap matters for large, fast pictures: 3840 × 2160 at 60 fps comes to 21'000'000 and is
    // cut to 20'000'000.
    return std::min(rate, kCap);
}

}  // namespace voice::screen
