#pragma once
// Lottie documents and their animated values: the parsed JSON tree, read
// afresh at every frame; the keyframe search with holds, cubic-bezier
// easing, curved motion, split positions, animated paths and the transform
// group, each evaluated at a frame number of its composition.

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <boost/json/value.hpp>

namespace kestrava::lottie {

namespace json = boost::json;

struct Document {
    json::value root;
    double fr = 60, ip = 0, op = 60, w = 512, h = 512;
};

std::expected<Document, std::string> parse(std::string_view bytes);

using Numbers = std::vector<double>;
Numbers numbers(const json::value& value);

struct Vertex {
    double x = 0, y = 0, in_x = 0, in_y = 0, out_x = 0, out_y = 0;
    bool operator==(const Vertex&) const = default;
};
struct Bezier {
    std::vector<Vertex> vertices;
    bool closed = false;
};

// (sx, kx, ky, sy, tx, ty): (x, y) → (sx·x + kx·y + tx, ky·x + sy·y + ty). A·B applies B first.
struct Transform {
    float sx = 1, kx = 0, ky = 0, sy = 1, tx = 0, ty = 0;
    Transform operator*(const Transform& b) const;
    std::pair<double, double> apply(double x, double y) const;
};

struct NoSegment {};
struct StaticValue {
    const json::value* value;
};
struct Interpolation {
    const json::value* start;
    const json::value* end;
    const json::value* keyframe;
    double fraction;
};
using Segment = std::variant<NoSegment, StaticValue, Interpolation>;

Segment keyframe_segment(const json::value& property, double t);
Numbers value_at(const json::value& property, double t);
double ease(const json::value& keyframe, std::size_t component, double x);
double scalar_at(const json::value& property, double t);
std::pair<double, double> point_at(const json::value& property, double t);
std::optional<Bezier> parse_bezier(const json::value& value);
std::optional<Bezier> bezier_at(const json::value& property, double t);
// The transform and the opacity (0 to 1) of a layer's "ks" or a group's "tr".
std::pair<Transform, float> transform_at(const json::value& group, double t);

}  // namespace kestrava::lottie
