/*
 * Picks one representative colour for an image by counting sampled pixels in a coarse colour grid,
 * cutting the occupied part into boxes and averaging the box that ranks highest. dominant_color
 * drives this: it fills the histogram and one tight starting box, runs median_cut_iterate twice on
 * the same vector of boxes, and passes the last box to box_average. The histogram is only read
 * after that first pass, and each box carries its own population so that ranking needs no recount.
 * The table of colours by URL is separate: the measuring code neither reads nor fills it, so
 * callers store results themselves.
 */
#include "style/palette.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace kestrava::palette {
namespace {

// Packs three 5-bit coordinates with red highest: (1, 2, 3) gives 1024 + 64 + 3 = 1091. Each
// coordinate must lie in 0..31, or it spills into its neighbour's bits or past the histogram's
// end.
std::size_t cell(int r, int g, int b) { return (static_cast<std::size_t>(r) << 10) | (g << 5) | b; }

std::uint64_t population_of(const Box& box, const Histogram& h) {
    std::uint64_t sum = 0;
    for (int r = box.r1; r <= box.r2; ++r)
        for (int g = box.g1; g <= box.g2; ++g)
            for (int b = box.b1; b <= box.b2; ++b) sum += h[cell(r, g, b)];
    return sum;
}

// The population of the box's slab at one coordinate of an axis.
std::uint64_t slab(const Box& box, const Histogram& h, int axis, int i) {
    Box s = box;
    int* ranges[3][2]{{&s.r1, &s.r2}, {&s.g1, &s.g2}, {&s.b1, &s.b2}};
    *ranges[axis][0] = i;
    *ranges[axis][1] = i;
    return population_of(s, h);
}

// Cuts along the widest axis, ties going to red and then green. The cut falls in the middle of the
// longer side around the median, not at the median: on an axis 0..9 with the median at 2, d is
// int(2 + 7 / 2) = 5, giving 0..5 and 6..9.
std::pair<Box, std::optional<Box>> split(const Box& box, const Histogram& h) {
    const int widths[3]{box.r2 - box.r1 + 1, box.g2 - box.g1 + 1, box.b2 - box.b1 + 1};
    const int axis = widths[0] >= widths[1] && widths[0] >= widths[2] ? 0 : widths[1] >= widths[2] ? 1 : 2;
    const int low = axis == 0 ? box.r1 : axis == 1 ? box.g1 : box.b1;
    const int high = axis == 0 ? box.r2 : axis == 1 ? box.g2 : box.b2;
    std::vector<std::uint64_t> partial(static_cast<std::size_t>(high - low + 1));
    std::uint64_t running = 0;
    for (int i = low; i <= high; ++i) partial[static_cast<std::size_t>(i - low)] = running += slab(box, h, axis, i);
    const std::uint64_t total = running;
    // Pixels at or below i. The guard for i < low matters because the loop further down asks for
    // S(d - 1) with d equal to low.
    auto S = [&](int i) { return i < low ? std::uint64_t{0} : partial[static_cast<std::size_t>(i - low)]; };
    auto L = [&](int i) { return total - S(i); };
    int i = low;
    while (i < high && !(S(i) * 2 > total)) ++i;
    const double left = i - low, right = high - i;
    int d = left <= right ? std::min(high - 1, static_cast<int>(i + right / 2))
                          : std::max(low, static_cast<int>(i - 1 - left / 2));
    // On an axis one cell wide, high - 1 lies below low, so d is brought back. The two loops then
    // move d right until the first part has pixels, and left while the second has none and the
    // first can still give up a slab.
    d = std::max(d, low);
    while (S(d) == 0 && d < high) ++d;
    while (L(d) == 0 && S(d - 1) != 0) --d;
    Box first = box, second = box;
    int* first_high[3]{&first.r2, &first.g2, &first.b2};
    int* second_low[3]{&second.r1, &second.g1, &second.b1};
    *first_high[axis] = d;
    *second_low[axis] = d + 1;
    first.population = population_of(first, h);
    // The cut landed on the top coordinate, so there is no second range and the box comes back
    // whole.
    if (d + 1 > high) return {first, std::nullopt};
    second.population = population_of(second, h);
    return {first, second};
}

double key_of(const Box& box, SortKey key) {
    return key == SortKey::population ? static_cast<double>(box.population)
                                      : static_cast<double>(box.population) * static_cast<double>(box.volume());
}

std::mutex g_table_mutex;
std::map<std::string, Rgb, std::less<>> g_table;

}  // namespace

std::uint64_t Box::volume() const {
    return static_cast<std::uint64_t>(r2 - r1 + 1) * static_cast<std::uint64_t>(g2 - g1 + 1) *
           static_cast<std::uint64_t>(b2 - b1 + 1);
}

void median_cut_iterate(std::vector<Box>& boxes, const Histogram& histogram, float target, SortKey key) {
    // The round limit ends the loop when the top box can't be cut: it is put back, and the next
    // sort picks it again.
    for (int round = 0; round < 1000; ++round) {
        if (static_cast<float>(boxes.size()) >= target) return;
        // Ascending order puts the next box to cut at the back, where it is cheap to remove.
        std::stable_sort(boxes.begin(), boxes.end(),
                         [key](const Box& a, const Box& b) { return key_of(a, key) < key_of(b, key); });
        const Box box = boxes.back();
        boxes.pop_back();
        if (box.population <= 1) {
            boxes.push_back(box);
            continue;
        }
        auto [first, second] = split(box, histogram);
        boxes.push_back(first);
        if (second) boxes.push_back(*second);
    }
}

// Weights each cell's centre by its count, so cell 31 contributes 252. A box without pixels yields
// its geometric centre instead of dividing by zero: 0..31 gives 128.
Rgb box_average(const Box& box, const Histogram& h) {
    double n = 0, r = 0, g = 0, b = 0;
    for (int ri = box.r1; ri <= box.r2; ++ri)
        for (int gi = box.g1; gi <= box.g2; ++gi)
            for (int bi = box.b1; bi <= box.b2; ++bi) {
                const double count = static_cast<double>(h[cell(ri, gi, bi)]);
                n += count;
                r += count * (ri + 0.5) * 8;
                g += count * (gi + 0.5) * 8;
                b += count * (bi + 0.5) * 8;
            }
    auto clamp = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0)); };
    if (n > 0) return {clamp(r / n), clamp(g / n), clamp(b / n)};
    auto centre = [](int lo, int hi) { return static_cast<std::uint8_t>(std::min((lo + hi + 1) * 8 / 2, 255)); };
    return {centre(box.r1, box.r2), centre(box.g1, box.g2), centre(box.b1, box.b2)};
}

std::optional<Rgb> dominant_color(std::span<const std::uint8_t> rgba, std::size_t width, std::size_t height) {
    Histogram histogram(32 * 32 * 32, 0);
    // Starts inside out, lows at 31 and highs at 0, so the first counted pixel sets both ends of
    // each range.
    Box first{31, 0, 31, 0, 31, 0, 0};
    for (std::size_t i = 0; i < width * height; i += 10) {
        // A buffer shorter than width × height × 4 bytes is read only as far as whole pixels go.
        if (i * 4 + 3 >= rgba.size()) continue;
        const auto* p = &rgba[i * 4];
        if (p[3] < 125 || (p[0] >= 251 && p[1] >= 251 && p[2] >= 251)) continue;
        const int r = p[0] >> 3, g = p[1] >> 3, b = p[2] >> 3;
        ++histogram[cell(r, g, b)];
        first = {std::min(first.r1, r), std::max(first.r2, r), std::min(first.g1, g),
                 std::max(first.g2, g), std::min(first.b1, b), std::max(first.b2, b), first.population + 1};
    }
    if (first.population == 0) return std::nullopt;
    std::vector<Box> boxes{first};
    // Sizes are whole numbers, so 3.75 stops at four boxes. The second pass then ranks by
    // population times volume and goes on to five.
    median_cut_iterate(boxes, histogram, 3.75f, SortKey::population);
    median_cut_iterate(boxes, histogram, 5.0f, SortKey::population_times_volume);
    // The last cut appended its halves unsorted, so the boxes are ranked again before the back one
    // is taken.
    std::stable_sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
        return key_of(a, SortKey::population_times_volume) < key_of(b, SortKey::population_times_volume);
    });
    return box_average(boxes.back(), histogram);
}

void remember_avatar_color(std::string_view url, Rgb colour) {
    std::lock_guard lock(g_table_mutex);
    // The table is emptied rather than trimmed, so it holds at most 513 colours.
    if (g_table.size() > 512) g_table.clear();
    g_table.insert_or_assign(std::string(url), colour);
}

std::optional<Rgb> cached_color(std::string_view url) {
    std::lock_guard lock(g_table_mutex);
    // The transparent std::less<> lets find take the view without building a string.
    const auto found = g_table.find(url);
    if (found == g_table.end()) return std::nullopt;
    return found->second;
}

std::size_t avatar_color_count() {
    std::lock_guard lock(g_table_mutex);
    return g_table.size();
}

}  // namespace kestrava::palette
