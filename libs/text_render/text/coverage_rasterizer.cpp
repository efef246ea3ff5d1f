/*
 * Turns outlines into coverage by storing, for each edge, how much it changes the coverage from
 * one cell to the next. Curves are split into lines, so draw_line alone writes the buffer, and
 * accumulate sums the changes up. The sum is not reset between rows: contours must be closed so
 * that the changes within a row cancel out. Drawing only adds, so the order of edges does not
 * matter apart from float rounding.
 */
#include "text_render/text/coverage_rasterizer.hpp"

#include <algorithm>
#include <cmath>

namespace ondrel::text {

// An edge at the right border writes at column width and the one after; on the last row these
// cells lie beyond width × height.
CoverageRasterizer::CoverageRasterizer(std::size_t width, std::size_t height)
    : width_(width), height_(height), acc_(width * height + width + 4, 0.0f) {}

void CoverageRasterizer::draw_line(Point p0, Point p1) {
    // Horizontal edges change no coverage, and dropping them keeps the slope's division from a
    // zero height.
    if (std::abs(p0.y - p1.y) <= 1e-7f || std::isnan(p0.y) || std::isnan(p1.y)) return;
    const float dir = p0.y < p1.y ? 1.0f : -1.0f;
    if (p0.y > p1.y) std::swap(p0, p1);
    const float w = static_cast<float>(width_);
    // An edge left of the raster still counts, at column 0, since everything to its right is
    // affected.
    p0.x = std::clamp(p0.x, 0.0f, w);
    p1.x = std::clamp(p1.x, 0.0f, w);
    const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    float x = p0.x;
    // Moves x to where the edge crosses the top: from y -2 with slope 0.5, x grows by 1.
    if (p0.y < 0.0f) x -= p0.y * dxdy;
    const auto y_begin = static_cast<std::size_t>(std::max(p0.y, 0.0f));
    const auto y_end = std::min(height_, static_cast<std::size_t>(std::max(std::ceil(p1.y), 0.0f)));
    for (std::size_t y = y_begin; y < y_end; ++y) {
        const std::size_t line_start = y * width_;
        // The part of this row the edge spans; starting at y 0.25 and running on, it spans 0.75 of
        // row 0.
        const float dy = std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
        const float x_next = x + dxdy * dy;
        const float d = dy * dir;
        const float x0 = std::clamp(std::min(x, x_next), 0.0f, w);
        const float x1 = std::clamp(std::max(x, x_next), 0.0f, w);
        const float x0_floor = std::floor(x0);
        const auto x0i = static_cast<std::size_t>(x0_floor);
        const float x1_ceil = std::ceil(x1);
        const auto x1i = static_cast<std::size_t>(x1_ceil);
        // Within one column the change is split over two cells. A vertical edge at 2.25 through a
        // full row adds 0.75 to cell 2 and 0.25 to cell 3, so the sum is 1 from there on.
        if (x1i <= x0i + 1) {
            const float xmf = 0.5f * (x + x_next) - x0_floor;
            acc_[line_start + x0i] += d - d * xmf;
            acc_[line_start + x0i + 1] += d * xmf;
        } else {
            // Across several columns the shares still add up to d. From x 0 to 2 in one row, s is
            // 0.5 and the cells get 0.25, 0.5, 0.25, summing to 0.25, 0.75, 1.
            const float s = 1.0f / (x1 - x0);
            const float x0f = x0 - x0_floor;
            const float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
            const float x1f = x1 - x1_ceil + 1.0f;
            const float am = 0.5f * s * x1f * x1f;
            acc_[line_start + x0i] += d * a0;
            if (x1i == x0i + 2) {
                acc_[line_start + x0i + 1] += d * (1.0f - a0 - am);
            } else {
                const float a1 = s * (1.5f - x0f);
                acc_[line_start + x0i + 1] += d * (a1 - a0);
                for (std::size_t xi = x0i + 2; xi + 1 < x1i; ++xi) acc_[line_start + xi] += d * s;
                const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
                acc_[line_start + x1i - 1] += d * (1.0f - a2 - am);
            }
            acc_[line_start + x1i] += d * am;
        }
        x = x_next;
    }
}

void CoverageRasterizer::draw_quad(Point p0, Point p1, Point p2) {
    const float devx = p0.x - 2.0f * p1.x + p2.x;
    const float devy = p0.y - 2.0f * p1.y + p2.y;
    const float devsq = devx * devx + devy * devy;
    if (devsq < 0.333f) {
        draw_line(p0, p2);
        return;
    }
    const float tolerance = 3.0f;
    // The piece count grows with the square root of the bend: a deviation of 4 gives devsq 16 and
    // n = 3.
    const auto n = 1 + static_cast<int>(std::floor(std::sqrt(std::sqrt(tolerance * devsq))));
    Point p = p0;
    const float step = 1.0f / static_cast<float>(n);
    for (int i = 1; i < n; ++i) {
        const float t = step * static_cast<float>(i);
        const float mt = 1.0f - t;
        const Point next{mt * mt * p0.x + 2.0f * mt * t * p1.x + t * t * p2.x,
                         mt * mt * p0.y + 2.0f * mt * t * p1.y + t * t * p2.y};
        draw_line(p, next);
        p = next;
    }
    // Ends on the given point, not a computed one, so that the next curve joins without a gap.
    draw_line(p, p2);
}

void CoverageRasterizer::draw_cubic(Point p0, Point p1, Point p2, Point p3) {
    // Deviation of the control polygon from a straight line bounds the steps.
    const float dev1 = std::hypot(p0.x - 2.0f * p1.x + p2.x, p0.y - 2.0f * p1.y + p2.y);
    const float dev2 = std::hypot(p1.x - 2.0f * p2.x + p3.x, p1.y - 2.0f * p2.y + p3.y);
    const float dev = std::max(dev1, dev2);
    // NaN is caught here, before the step count would convert it to an integer.
    if (dev * dev < 0.333f || std::isnan(dev)) {
        draw_line(p0, p3);
        return;
    }
    // A deviation of 4 gives 4 pieces; the cap bounds the work for huge outlines.
    const auto n = std::min(1 + static_cast<int>(std::floor(std::sqrt(std::sqrt(3.0f * dev * dev) * 1.5f))), 500);
    Point p = p0;
    const float step = 1.0f / static_cast<float>(n);
    for (int i = 1; i < n; ++i) {
        const float t = step * static_cast<float>(i);
        const float mt = 1.0f - t;
        const float a = mt * mt * mt, b = 3.0f * mt * mt * t, c = 3.0f * mt * t * t, e = t * t * t;
        const Point next{a * p0.x + b * p1.x + c * p2.x + e * p3.x, a * p0.y + b * p1.y + c * p2.y + e * p3.y};
        draw_line(p, next);
        p = next;
    }
    draw_line(p, p3);
}

std::vector<float> CoverageRasterizer::accumulate() const {
    std::vector<float> out(width_ * height_);
    float sum = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        sum += acc_[i];
        // The absolute value makes both contour directions give the same coverage.
        out[i] = std::abs(sum);
    }
    return out;
}

}  // namespace ondrel::text
