/*
 * Works out which parts of the screen a set of rectangles leaves bare, and which opaque rectangle
 * stands clear of the others. Both answers rest on one integer overlap test, under which a
 * rectangle of no area shares nothing and touching edges do not count. No state is kept between
 * calls.
 */
#include "text_render/gl/backdrops.hpp"

#include <algorithm>

namespace ondrel_gl::backdrops {

namespace {

// Negative sizes count as zero, and the product is taken in 64 bits because 65536 by 65536 already
// needs 33.
std::int64_t area(const PixelRect& r) { return std::int64_t{std::max(r[2], 0)} * std::max(r[3], 0); }

bool share_pixels(const PixelRect& a, const PixelRect& b) {
    return area(a) > 0 && area(b) > 0 && a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] &&
           b[1] < a[1] + a[3];
}

}  // namespace

// On a 100 by 50 screen the backdrop {20, 10, 30, 20} leaves {0, 0, 100, 10}, {0, 10, 20, 20},
// {50, 10, 50, 20} and {0, 30, 100, 20}. Rectangles are not joined across rows.
std::vector<PixelRect> outside_backdrops(std::array<std::uint32_t, 2> screen, std::span<const Backdrop> backdrops) {
    const auto w = static_cast<std::int32_t>(screen[0]), h = static_cast<std::int32_t>(screen[1]);
    // The grid of every edge: each cell is covered whole or not at all.
    std::vector<std::int32_t> xs{0, w}, ys{0, h};
    for (const auto& b : backdrops) {
        if (area(b.rect_px) == 0) continue;
        xs.insert(xs.end(), {std::clamp(b.rect_px[0], 0, w), std::clamp(b.rect_px[0] + b.rect_px[2], 0, w)});
        ys.insert(ys.end(), {std::clamp(b.rect_px[1], 0, h), std::clamp(b.rect_px[1] + b.rect_px[3], 0, h)});
    }
    for (auto* edges : {&xs, &ys}) {
        std::ranges::sort(*edges);
        // std::unique drops only neighbours, hence the sort before it. With equal edges gone, no
        // cell has zero width or height.
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    std::vector<PixelRect> outside;
    for (std::size_t row = 0; row + 1 < ys.size(); ++row) {
        const std::int32_t y = ys[row], height = ys[row + 1] - ys[row];
        // Uncovered cells side by side in a row go as one rectangle; -1: none begun.
        std::int32_t run_start = -1;
        for (std::size_t column = 0; column + 1 < xs.size(); ++column) {
            const PixelRect cell{xs[column], y, xs[column + 1] - xs[column], height};
            const bool covered = std::ranges::any_of(backdrops, [&](const Backdrop& b) { return share_pixels(b.rect_px, cell); });
            if (!covered && run_start < 0) run_start = cell[0];
            if (covered && run_start >= 0) {
                outside.push_back({run_start, y, cell[0] - run_start, height});
                run_start = -1;
            }
        }
        if (run_start >= 0) outside.push_back({run_start, y, w - run_start, height});
    }
    return outside;
}

std::optional<std::size_t> largest_lone_backdrop(std::span<const Backdrop> backdrops) {
    std::optional<std::size_t> largest;
    for (std::size_t i = 0; i < backdrops.size(); ++i) {
        const auto& b = backdrops[i];
        // A translucent backdrop cannot be chosen, but the inner loop still sees it, so it rules
        // out an opaque one it overlaps.
        if (b.colour[3] < 1.0f || area(b.rect_px) == 0) continue;
        bool lone = true;
        for (std::size_t j = 0; j < backdrops.size() && lone; ++j)
            lone = j == i || !share_pixels(b.rect_px, backdrops[j].rect_px);
        if (lone && (!largest || area(b.rect_px) > area(backdrops[*largest].rect_px))) largest = i;
    }
    return largest;
}

}  // namespace ondrel_gl::backdrops
