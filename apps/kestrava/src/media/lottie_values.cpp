/*
 * Turns JSON bytes into a Lottie document and reads its properties at a given frame number.
 * value_at and bezier_at both start from keyframe_segment, which finds either a fixed value or two
 * values to mix, and then mix them by the fraction that ease returns. scalar_at, point_at and
 * transform_at build on value_at and supply defaults for absent properties. Segments point into
 * the JSON tree, so the tree must outlive them unchanged.
 */
#include "media/lottie_values.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <boost/json/parser.hpp>

#include "media/lottie_json.hpp"

namespace kestrava::lottie {
namespace {

using detail::at;
using detail::has_key;
using detail::number;

bool is_integer(const json::value& value, int64_t wanted) { return detail::integer(value) == wanted; }

double number_or(const json::value& value, double fallback) { return number(value).value_or(fallback); }

// Element i of a list, or element 0 when it is shorter; 0 when empty.
double pick(const Numbers& list, std::size_t i) {
    if (list.empty()) return 0;
    return list.size() > i ? list[i] : list[0];
}

double first_or(const Numbers& list, double fallback) { return list.empty() ? fallback : list[0]; }

std::pair<std::size_t, std::size_t> line_and_column(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < std::min(offset, text.size()); ++i) {
        if (text[i] == '\n') ++line, column = 1;
        else ++column;
    }
    return {line, column};
}

double cubic(double s, double a, double b) { return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s; }

Transform rotation(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c, -s, s, c, 0, 0};
}

}  // namespace

// Factor order matters, because b's offset goes through this matrix before tx and ty are added. A
// shift by (10, 0) times a scale of 2 sends (5, 0) to (20, 0); the scale times the shift sends it
// to (30, 0).
Transform Transform::operator*(const Transform& b) const {
    return {sx * b.sx + kx * b.ky, sx * b.kx + kx * b.sy, ky * b.sx + sy * b.ky,
            ky * b.kx + sy * b.sy, sx * b.tx + kx * b.ty + tx, ky * b.tx + sy * b.ty + ty};
}

std::pair<double, double> Transform::apply(double x, double y) const {
    return {sx * x + kx * y + tx, ky * x + sy * y + ty};
}

std::expected<Document, std::string> parse(std::string_view bytes) {
    json::parse_options options;
    options.max_depth = 127;
    json::parser parser({}, options);
    boost::system::error_code error;
    const std::size_t used = parser.write(bytes.data(), bytes.size(), error);
    if (error) {
        const auto [line, column] = line_and_column(bytes, used);
        return std::unexpected(error.message() + " at line " + std::to_string(line) + " column " + std::to_string(column));
    }
    Document document;
    document.root = parser.release();
    const auto& root = document.root;
    document.fr = number_or(at(root, "fr"), 60);
    document.ip = number_or(at(root, "ip"), 0);
    document.op = number_or(at(root, "op"), 60);
    document.w = number_or(at(root, "w"), 512);
    document.h = number_or(at(root, "h"), 512);
    // Defaults are filled in before this test, so a root with only a layers array passes as one
    // second at 60 frames per second, 512 by 512. Past it, fr, w, h and op - ip are positive.
    if (!(document.fr > 0 && document.op > document.ip && document.w > 0 && document.h > 0 &&
          at(root, "layers").is_array()))
        return std::unexpected("not a Lottie animation");
    return document;
}

// A bare number becomes a list of one. A non-numeric array element turns into 0 so that later
// components keep their index, while a value that is neither gives an empty list, which lets
// callers apply their own fallback.
Numbers numbers(const json::value& value) {
    if (const auto* array = value.if_array()) {
        Numbers out;
        out.reserve(array->size());
        for (const auto& element : *array) out.push_back(number_or(element, 0));
        return out;
    }
    if (auto n = number(value)) return {*n};
    return {};
}

// NoSegment means an animated property without keyframes. With keyframes at 0, 30 and 60 and t =
// 45, the keyframes at 30 and 60 are chosen with fraction (45 - 30) / (60 - 30) = 0.5.
Segment keyframe_segment(const json::value& property, double t) {
    const json::value& k = at(property, "k");
    const auto* keys = k.if_array();
    // The a flag may be missing, so a list of objects with times also counts as animated; a plain
    // list such as [10, 20] stays static.
    const bool animated = is_integer(at(property, "a"), 1) ||
                          (keys && !keys->empty() && (*keys)[0].is_object() && has_key((*keys)[0], "t"));
    if (!animated) return StaticValue{&k};
    if (!keys || keys->empty()) return NoSegment{};
    const double t0 = number_or(at((*keys)[0], "t"), 0);
    if (t <= t0 || keys->size() == 1) return StaticValue{&at((*keys)[0], "s")};
    for (std::size_t i = 0; i + 1 < keys->size(); ++i) {
        const json::value& here = (*keys)[i];
        const json::value& next = (*keys)[i + 1];
        const double tn = number_or(at(next, "t"), 0);
        // The first keyframe after t ends the segment. The one before it is never later than t, so
        // the fraction stays in [0, 1) and its divisor is above 0. When t falls exactly on an
        // inner keyframe, the segment starting there is used.
        if (!(tn > t)) continue;
        if (is_integer(at(here, "h"), 1)) return StaticValue{&at(here, "s")};
        const double ti = number_or(at(here, "t"), 0);
        const json::value& end = at(here, "e");
        return Interpolation{&at(here, "s"), end.is_null() ? &at(next, "s") : &end, &here, (t - ti) / (tn - ti)};
    }
    // Here t has reached the last keyframe. It may carry only a time, and then the value comes
    // from the end, or failing that the start, of the keyframe before it.
    const json::value& last = keys->back();
    if (has_key(last, "s")) return StaticValue{&at(last, "s")};
    const json::value& before = keys->size() >= 2 ? (*keys)[keys->size() - 2] : last;
    return StaticValue{has_key(before, "e") ? &at(before, "e") : &at(before, "s")};
}

// Maps linear time x to eased progress. The o and i handles shape a curve with time as x and
// progress as y, so the parameter s that matches the time is searched first and y is then read at
// that s. With o = (0, 0) and i = (0, 1), x = 0.125 leads to s = 0.5, since s cubed is 0.125, and
// to a progress of about 0.5. Without both handles the progress is linear.
double ease(const json::value& keyframe, std::size_t i, double x) {
    const json::value& o = at(keyframe, "o");
    const json::value& in = at(keyframe, "i");
    if (!keyframe.is_object() || o.is_null() || in.is_null()) return x;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    const double ox = pick(numbers(at(o, "x")), i), oy = pick(numbers(at(o, "y")), i);
    const double ix = pick(numbers(at(in, "x")), i), iy = pick(numbers(at(in, "y")), i);
    // Bisection needs the curve's x to rise with s, which holds for handle x values from 0 to 1.
    // The step limit ends the search even if the tolerance is not met.
    double s = x, lo = 0, hi = 1;
    for (int step = 0; step < 30; ++step) {
        const double value = cubic(s, ox, ix);
        if (std::abs(value - x) < 0.00001) break;
        if (value < x) lo = s;
        else hi = s;
        s = (lo + hi) / 2;
    }
    return cubic(s, oy, iy);
}

Numbers value_at(const json::value& property, double t) {
    const Segment segment = keyframe_segment(property, t);
    if (std::holds_alternative<NoSegment>(segment)) return {};
    if (const auto* fixed = std::get_if<StaticValue>(&segment)) return numbers(*fixed->value);
    const auto& step = std::get<Interpolation>(segment);
    const Numbers s = numbers(*step.start), e = numbers(*step.end);
    const json::value& key = *step.keyframe;
    // The to and ti values are offsets from the start and end points that bend a motion path; all
    // zeros mean a straight line, left to the blend below. From (0, 0) to (100, 0) with both
    // offsets (0, 50), an eased fraction of 0.5 gives (50, 37.5).
    if (s.size() >= 2 && e.size() >= 2 && (has_key(key, "to") || has_key(key, "ti"))) {
        const Numbers to = numbers(at(key, "to")), ti = numbers(at(key, "ti"));
        if (to.size() >= 2 && ti.size() >= 2 && !(to[0] == 0 && to[1] == 0 && ti[0] == 0 && ti[1] == 0)) {
            const double u = ease(key, 0, step.fraction), v = 1 - u;
            Numbers point(2);
            for (std::size_t c = 0; c < 2; ++c)
                point[c] = v * v * v * s[c] + 3 * v * v * u * (s[c] + to[c]) + 3 * v * u * u * (e[c] + ti[c]) +
                           u * u * u * e[c];
            return point;
        }
    }
    Numbers out(s.size());
    for (std::size_t c = 0; c < s.size(); ++c) {
        // Components missing from the end list keep their start value.
        const double target = c < e.size() ? e[c] : s[c];
        out[c] = s[c] + (target - s[c]) * ease(key, c, step.fraction);
    }
    return out;
}

double scalar_at(const json::value& property, double t) {
    if (property.is_null()) return 0;
    return first_or(value_at(property, t), 0);
}

std::pair<double, double> point_at(const json::value& property, double t) {
    if (property.is_null()) return {0, 0};
    const json::value& split = at(property, "s");
    // Split positions hold x and y as separate properties, each with its own keyframes.
    if ((split.is_bool() && split.get_bool()) || (at(property, "x").is_object() && !has_key(property, "k")))
        return {scalar_at(at(property, "x"), t), scalar_at(at(property, "y"), t)};
    const Numbers n = value_at(property, t);
    return {n.size() > 0 ? n[0] : 0, n.size() > 1 ? n[1] : 0};
}

std::optional<Bezier> parse_bezier(const json::value& value) {
    const json::value* shape = &value;
    if (const auto* array = value.if_array()) {
        if (array->empty()) return std::nullopt;
        shape = &(*array)[0];
    }
    const auto* v = at(*shape, "v").if_array();
    const auto* in = at(*shape, "i").if_array();
    const auto* out = at(*shape, "o").if_array();
    if (!v || !in || !out) return std::nullopt;
    Bezier bezier;
    const json::value& closed = at(*shape, "c");
    bezier.closed = closed.is_bool() && closed.get_bool();
    const std::size_t count = std::min({v->size(), in->size(), out->size()});
    auto xy = [](const json::value& point) {
        const Numbers n = numbers(point);
        return std::pair{n.size() > 0 ? n[0] : 0.0, n.size() > 1 ? n[1] : 0.0};
    };
    for (std::size_t k = 0; k < count; ++k) {
        const auto [x, y] = xy((*v)[k]);
        const auto [ix, iy] = xy((*in)[k]);
        const auto [ox, oy] = xy((*out)[k]);
        bezier.vertices.push_back({x, y, ix, iy, ox, oy});
    }
    return bezier;
}

std::optional<Bezier> bezier_at(const json::value& property, double t) {
    const Segment segment = keyframe_segment(property, t);
    if (std::holds_alternative<NoSegment>(segment)) return std::nullopt;
    if (const auto* fixed = std::get_if<StaticValue>(&segment)) return parse_bezier(*fixed->value);
    const auto& step = std::get<Interpolation>(segment);
    auto start = parse_bezier(*step.start);
    auto end = parse_bezier(*step.end);
    if (!start || !end || start->vertices.empty()) return std::nullopt;
    const double e = ease(*step.keyframe, 0, step.fraction);
    for (std::size_t k = 0; k < start->vertices.size(); ++k) {
        Vertex& a = start->vertices[k];
        // Vertex counts may differ: surplus start vertices move toward the start path's last
        // vertex, and surplus end vertices are ignored.
        const Vertex& b = k < end->vertices.size() ? end->vertices[k] : start->vertices.back();
        const Vertex target = b;
        auto blend = [e](double from, double to) { return from + (to - from) * e; };
        a = {blend(a.x, target.x),       blend(a.y, target.y),         blend(a.in_x, target.in_x),
             blend(a.in_y, target.in_y), blend(a.out_x, target.out_x), blend(a.out_y, target.out_y)};
    }
    return start;
}

std::pair<Transform, float> transform_at(const json::value& group, double t) {
    if (group.is_null()) return {Transform{}, 1.0f};
    const auto [ax, ay] = point_at(at(group, "a"), t);
    const auto [px, py] = point_at(at(group, "p"), t);
    float sx = 1, sy = 1;
    if (!at(group, "s").is_null()) {
        const Numbers n = value_at(at(group, "s"), t);
        sx = n.empty() ? 1.0f : float(n[0] / 100);
        sy = n.size() < 2 ? 1.0f : float(n[1] / 100);
    }
    auto first_of = [&](std::string_view key, double fallback) {
        const json::value& property = at(group, key);
        return property.is_null() ? fallback : first_or(value_at(property, t), fallback);
    };
    double r = 0;
    if (!at(group, "r").is_null()) r = first_of("r", 0);
    else if (!at(group, "rz").is_null()) r = first_of("rz", 0);
    const double o = first_of("o", 100), sk = first_of("sk", 0), sa = first_of("sa", 0);
    constexpr float kRadians = 0.017453292f;
    // Read from right to left, the product moves the anchor to the origin, scales, skews, rotates
    // and then moves to the position, so the anchor is the fixed centre of scaling and rotation.
    // With anchor (50, 50), position (100, 100), scale 200 and rotation 90, the point (60, 50)
    // goes through (10, 0), (20, 0) and (0, 20) to (100, 120).
    Transform m = Transform{1, 0, 0, 1, float(px), float(py)} * rotation(float(r) * kRadians);
    if (sk != 0) {
        const Transform shear{1, std::tan(-float(sk) * kRadians), 0, 1, 0, 0};
        // Shears along a tilted axis by turning the points by sa, shearing horizontally and
        // turning them back.
        m = m * (rotation(-float(sa) * kRadians) * shear * rotation(float(sa) * kRadians));
    }
    m = m * Transform{sx, 0, 0, sy, 0, 0} * Transform{1, 0, 0, 1, -float(ax), -float(ay)};
    return {m, std::clamp(float(o / 100), 0.0f, 1.0f)};
}

}  // namespace kestrava::lottie
