#pragma once
// The dominant colour of an avatar (modified median cut quantisation, as in
// Leptonica), and the process-wide table of avatar colours by URL.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava::palette {

using Rgb = std::array<std::uint8_t, 3>;

struct Box {
    int r1, r2, g1, g2, b1, b2;  // inclusive 5-bit cell ranges
    std::uint64_t population = 0;
    std::uint64_t volume() const;
};

using Histogram = std::vector<std::uint64_t>;  // 32 × 32 × 32 cells

enum class SortKey { population, population_times_volume };

// Every tenth pixel of an RGBA image, skipping the translucent and the near-white.
std::optional<Rgb> dominant_color(std::span<const std::uint8_t> rgba, std::size_t width, std::size_t height);
void median_cut_iterate(std::vector<Box>& boxes, const Histogram& histogram, float target, SortKey key);
Rgb box_average(const Box& box, const Histogram& histogram);

void remember_avatar_color(std::string_view url, Rgb colour);
std::optional<Rgb> cached_color(std::string_view url);  // none until the avatar was measured
std::size_t avatar_color_count();

}  // namespace kestrava::palette
