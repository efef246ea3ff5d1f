/*
 * Computes the rectangles of the call grid and picks what a click on a tile means. The layout
 * first seeks the column count with the widest 16:9 tiles that fit the area; when those would be
 * narrower than kScrollTileWidth, it falls back to fixed-size tiles whose rows may run past the
 * area's bottom. Both functions work from their arguments alone and keep no state.
 */
#include <algorithm>
#include <cmath>

#include "call/video_grid.hpp"

namespace kestrava::call_ui {
namespace {

struct Fit {
    std::size_t columns = 1;
    float width = 0, height = 0;
};

// The column count whose 16:9 tile is widest (the smaller count wins a tie).
Fit best_fit(float w, float h, std::size_t n) {
    Fit best;
    // With 3 tiles in 1280 by 720, one column gives a width of about 412, two give 629 and three
    // give 419, so two columns win.
    for (std::size_t k = 1; k <= std::max<std::size_t>(n, 1); ++k) {
        const auto rows = static_cast<float>((n + k - 1) / k);
        const auto kf = static_cast<float>(k);
        const float cw = (w - kGridGap * (kf - 1)) / kf;
        const float ch = (h - kGridGap * (rows - 1)) / rows;
        if (cw <= 0 || ch <= 0) continue;
        const Fit fit = cw / ch > 16.0f / 9.0f ? Fit{k, ch * 16 / 9, ch} : Fit{k, cw, cw * 9 / 16};
        if (fit.width > best.width) best = fit;
    }
    return best;
}

float row_start(Box area, std::size_t in_row, float tile_width) {
    const auto m = static_cast<float>(in_row);
    return (area.x0 + area.x1) / 2 - ((m - 1) * kGridGap + m * tile_width) / 2;
}

}  // namespace

GridLayout grid_layout(Box area, std::size_t n, bool offer_invite) {
    GridLayout out;
    const float reserve = n < 2 && offer_invite ? kInviteReserve : 0;
    const float w = area.x1 - area.x0;
    const float h = area.y1 - reserve - area.y0;
    const Fit fit = best_fit(w, h, n);
    // Caps the width at 880 and keeps the ratio: a lone tile in 1280 by 720 becomes 880 by 495. If
    // nothing fitted, the width stays 0 and the scrolling grid takes over.
    const float scale = std::min(880 / std::max(fit.width, 1.0f), 1.0f);
    out.tile_width = fit.width * scale;
    out.tile_height = fit.height * scale;
    out.columns = fit.columns;
    float grid_bottom = area.y1 - kInviteReserve;
    if (out.tile_width >= kScrollTileWidth) {
        const std::size_t k = fit.columns;
        const std::size_t rows = (n + k - 1) / k;
        const float total = static_cast<float>(rows) * out.tile_height + static_cast<float>(rows > 0 ? rows - 1 : 0) * kGridGap;
        const float top = (area.y0 + area.y1) / 2 - (total + reserve) / 2;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t row = i / k, column = i % k;
            // A short last row is centred by its own count: 5 tiles in 3 columns make rows of 3
            // and 2.
            const std::size_t in_row = row + 1 < rows ? k : n - k * (rows - 1);
            const float x = row_start(area, in_row, out.tile_width) + static_cast<float>(column) * (out.tile_width + kGridGap);
            const float y = top + static_cast<float>(row) * (out.tile_height + kGridGap);
            out.tiles.push_back({x, y, x + out.tile_width, y + out.tile_height});
        }
        grid_bottom = top + total;
    } else {
        out.scrolling = true;
        out.tile_width = kScrollTileWidth;
        out.tile_height = kScrollTileHeight;
        // The last column has no gap after it, so one gap is added before dividing by tile plus
        // gap: a width of 624 holds exactly 3.
        const std::size_t k = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor((w + kGridGap) / 212)));
        out.columns = k;
        const std::size_t rows = (n + k - 1) / k;
        out.content_height = static_cast<float>(rows) * (kScrollTileHeight + kGridGap);
        const float start = row_start(area, k, kScrollTileWidth);
        for (std::size_t i = 0; i < n; ++i) {
            const float x = start + static_cast<float>(i % k) * 212;
            const float y = area.y0 + static_cast<float>(i / k) * 124.5f;
            out.tiles.push_back({x, y, x + kScrollTileWidth, y + kScrollTileHeight});
        }
    }
    if (reserve > 0) {
        // The button spans 16 to 56 below the grid, inside the 64 reserved.
        const float cx = (area.x0 + area.x1) / 2, cy = grid_bottom + 36;
        out.invite = Box{cx - 84, cy - 20, cx + 84, cy + 20};
    }
    return out;
}

TileClick primary_click(bool stream_watched_here, const CallTile& tile) {
    // The first match wins, so a stream already watched here is focused, not offered again.
    if (stream_watched_here) return TileClick::focus_stream;
    if (tile.streaming && !tile.is_self) return TileClick::watch_stream;
    if (tile.picture) return TileClick::toggle_camera_focus;
    if (tile.user) return TileClick::open_popout;
    return TileClick::none;
}

}  // namespace kestrava::call_ui
