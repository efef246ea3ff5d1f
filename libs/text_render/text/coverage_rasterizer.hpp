#pragma once
// Signed-area coverage accumulation: lines and flattened quadratic and cubic
// curves are drawn into a float buffer whose running row-major sum is the
// coverage of each sample.

#include <cstddef>
#include <vector>

namespace ondrel::text {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Point&) const = default;
};

class CoverageRasterizer {
public:
    CoverageRasterizer(std::size_t width, std::size_t height);

    void draw_line(Point p0, Point p1);
    void draw_quad(Point p0, Point p1, Point p2);
    void draw_cubic(Point p0, Point p1, Point p2, Point p3);

    // Row-major coverage: the absolute value of the running sum, unclamped.
    std::vector<float> accumulate() const;

private:
    std::size_t width_;
    std::size_t height_;
    std::vector<float> acc_;  // width × height plus spill-over room at the end
};

}  // namespace ondrel::text
