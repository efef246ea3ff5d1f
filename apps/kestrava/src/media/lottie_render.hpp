#pragma once
// Lottie frames drawn with cairo: layers in order with their visibility
// windows, local time, parents, opacity, masks, track mattes and
// precompositions; shape trees with groups, paths, rectangles, ellipses,
// trims, fills, strokes and gradients. One call draws one time; nothing is
// kept between calls.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "media/lottie_values.hpp"
#include "text_render/paint/image.hpp"

namespace kestrava::lottie {

inline constexpr uint32_t kLargestCanvas = 536'870'911;
inline constexpr int kMaxParentSteps = 32;
inline constexpr int kMaxPrecompDepth = 8;

// A size × size picture of the composition at frame `t` (premultiplied RGBA);
// none for a size of 0 or one the rasteriser cannot hold.
std::optional<ondrel::image::ColorImage> render_frame(const Document& document, uint32_t size, double t);

using Polyline = std::vector<std::pair<double, double>>;
using Shape = std::variant<Bezier, Polyline>;

// The part of a shape from fraction a to b of its length, as an open polyline.
std::optional<Polyline> trim_path(const Shape& shape, double a, double b);

// The beziers one shape item defines (none or one).
std::vector<Bezier> shape_beziers(const json::value& item, double t);

// Whether a layer is shown at t.
bool layer_visible(const json::value& layer, double t);

// A layer's transform with its parents' (at most 32 steps up the chain).
Transform layer_transform(const json::array& layers, const json::value& layer, int depth, double t);

struct GradientStop {
    double offset;
    double r, g, b, a;
};
std::vector<GradientStop> gradient_stops(std::size_t count, const Numbers& values, float opacity);

}  // namespace kestrava::lottie
