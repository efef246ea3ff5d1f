#include "media/lottie_render.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <cairo.h>

#include "media/lottie_json.hpp"

namespace kestrava::lottie {
namespace {

using detail::at;
using detail::integer;
using detail::is_true;
using detail::number;

bool is_type(const json::value& item, std::string_view type) {
    const auto& ty = at(item, "ty");
    return ty.is_string() && ty.get_string() == type;
}

double first_number(const json::value& property, double t, double fallback) {
    if (property.is_null()) return fallback;
    const Numbers n = value_at(property, t);
    return n.empty() ? fallback : n[0];
}

const json::array& items_of(const json::value& value) {
    static const json::array empty;
    const auto* array = value.if_array();
    return array ? *array : empty;
}

// ---- cairo resources
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;
struct PathDeleter {
    void operator()(cairo_path_t* path) const { cairo_path_destroy(path); }
};
using Path = std::unique_ptr<cairo_path_t, PathDeleter>;

Surface make_surface(cairo_format_t format, int width, int height) {
    Surface surface(cairo_image_surface_create(format, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
}

int width_of(cairo_surface_t* s) { return cairo_image_surface_get_width(s); }
int height_of(cairo_surface_t* s) { return cairo_image_surface_get_height(s); }

cairo_matrix_t to_cairo(const Transform& m) {
    cairo_matrix_t out;
    cairo_matrix_init(&out, m.sx, m.ky, m.kx, m.sy, m.tx, m.ty);
    return out;
}

// Paints `draw` (which sets a source and fills or strokes) on the canvas, through the mask when there is one.
template <typename Draw>
void paint_masked(cairo_surface_t* canvas, cairo_surface_t* mask, Draw&& draw) {
    Context cr(cairo_create(canvas));
    if (!mask) {
        draw(cr.get());
        return;
    }
    cairo_push_group(cr.get());
    draw(cr.get());
    cairo_pop_group_to_source(cr.get());
    cairo_mask_surface(cr.get(), mask, 0, 0);
}

// ---- paths
Path build_path(const Shape& shape, const Transform& transform) {
    Surface scratch = make_surface(CAIRO_FORMAT_A8, 1, 1);
    Context cr(cairo_create(scratch.get()));
    auto put = [&](double x, double y) {
        const auto p = transform.apply(float(x), float(y));
        return std::pair{p.first, p.second};
    };
    std::size_t elements = 0;
    if (const auto* line = std::get_if<Polyline>(&shape)) {
        if (line->empty()) return nullptr;
        for (std::size_t i = 0; i < line->size(); ++i) {
            const auto [x, y] = put((*line)[i].first, (*line)[i].second);
            if (i == 0) cairo_move_to(cr.get(), x, y);
            else cairo_line_to(cr.get(), x, y);
            ++elements;
        }
    } else {
        const auto& bezier = std::get<Bezier>(shape);
        const auto& v = bezier.vertices;
        if (v.empty()) return nullptr;
        const auto [x0, y0] = put(v[0].x, v[0].y);
        cairo_move_to(cr.get(), x0, y0);
        ++elements;
        const std::size_t segments = bezier.closed ? v.size() : v.size() - 1;
        for (std::size_t k = 0; k < segments; ++k) {
            const Vertex& a = v[k];
            const Vertex& b = v[(k + 1) % v.size()];
            const auto [c1x, c1y] = put(a.x + a.out_x, a.y + a.out_y);
            const auto [c2x, c2y] = put(b.x + b.in_x, b.y + b.in_y);
            const auto [ex, ey] = put(b.x, b.y);
            cairo_curve_to(cr.get(), c1x, c1y, c2x, c2y, ex, ey);
            ++elements;
        }
        if (bezier.closed) cairo_close_path(cr.get());
    }
    if (elements < 2) return nullptr;
    double x1, y1, x2, y2;
    cairo_path_extents(cr.get(), &x1, &y1, &x2, &y2);
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return nullptr;
    return Path(cairo_copy_path(cr.get()));
}

struct PathPair {
    Shape shape;
    Transform transform;
};

struct TrimRange {
    double start, end;
};

Transform group_transform(const json::array& items, const Transform& parent, double t, float* opacity) {
    for (const auto& item : items)
        if (is_type(item, "tr")) {
            const auto [own, alpha] = transform_at(item, t);
            if (opacity) *opacity *= alpha;
            return parent * own;
        }
    return parent;
}

void collect_paths(const json::array& items, const Transform& parent, double t, std::vector<PathPair>& out) {
    const Transform g = group_transform(items, parent, t, nullptr);
    for (const auto& item : items) {
        if (is_true(at(item, "hd"))) continue;
        if (is_type(item, "gr")) {
            collect_paths(items_of(at(item, "it")), g, t, out);
            continue;
        }
        for (auto& bezier : shape_beziers(item, t)) out.push_back({std::move(bezier), g});
    }
}

std::vector<Shape> trimmed(Bezier bezier, const std::optional<TrimRange>& trim) {
    if (!trim || trim->end - trim->start >= 0.999) return {std::move(bezier)};
    std::vector<Shape> out;
    auto keep = [&](double a, double b) {
        if (auto piece = trim_path(bezier, a, b)) out.emplace_back(std::move(*piece));
    };
    if (trim->end <= 1) {
        keep(trim->start, trim->end);
    } else {
        keep(trim->start, 1);
        keep(0, trim->end - 1);
    }
    return out;
}

bool set_paint(cairo_t* cr, const json::value& item, const Transform& g, float opacity, double t) {
    if (is_type(item, "fl") || is_type(item, "st")) {
        const Numbers c = value_at(at(item, "c"), t);
        auto channel = [&](std::size_t i) { return c.size() > i ? std::clamp(c[i], 0.0, 1.0) : 0.0; };
        if (c.size() >= 4) opacity *= float(std::clamp(c[3], 0.0, 1.0));
        cairo_set_source_rgba(cr, channel(0), channel(1), channel(2), std::clamp(double(opacity), 0.0, 1.0));
        return true;
    }
    const auto count = integer(at(at(item, "g"), "p"));
    const Numbers v = value_at(at(at(item, "g"), "k"), t);
    if (!count || *count <= 0 || v.size() < std::size_t(4 * *count)) return false;
    const auto [sx, sy] = point_at(at(item, "s"), t);
    const auto [ex, ey] = point_at(at(item, "e"), t);
    cairo_pattern_t* pattern =
        integer(at(item, "t")) == 2
            ? cairo_pattern_create_radial(sx, sy, 0, sx, sy, std::max(std::hypot(ex - sx, ey - sy), 0.01))
            : cairo_pattern_create_linear(sx, sy, ex, ey);
    for (const auto& stop : gradient_stops(std::size_t(*count), v, opacity))
        cairo_pattern_add_color_stop_rgba(pattern, stop.offset, stop.r, stop.g, stop.b, stop.a);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_matrix_t matrix = to_cairo(g);
    const bool usable = cairo_matrix_invert(&matrix) == CAIRO_STATUS_SUCCESS &&
                        cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS;
    if (usable) {
        cairo_pattern_set_matrix(pattern, &matrix);
        cairo_set_source(cr, pattern);
    }
    cairo_pattern_destroy(pattern);
    return usable;
}

void paint_item(const json::value& item, const std::vector<PathPair>& paths, cairo_surface_t* canvas,
                cairo_surface_t* mask, const Transform& g, float group_opacity, double t) {
    const float opacity = float(first_number(at(item, "o"), t, 100) / 100) * group_opacity;
    if (!(opacity > 0)) return;
    const bool fill = is_type(item, "fl") || is_type(item, "gf");
    if (fill) {
        std::vector<Path> built;
        for (const auto& pair : paths)
            if (auto path = build_path(pair.shape, pair.transform)) built.push_back(std::move(path));
        if (built.empty()) return;
        paint_masked(canvas, mask, [&](cairo_t* cr) {
            if (!set_paint(cr, item, g, opacity, t)) return;
            for (const auto& path : built) cairo_append_path(cr, path.get());
            cairo_set_fill_rule(cr, integer(at(item, "r")) == 2 ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
        });
        return;
    }
    const double width = first_number(at(item, "w"), t, 1);
    const auto cap = integer(at(item, "lc")), join = integer(at(item, "lj"));
    const double miter = number(at(item, "ml")).value_or(4);
    for (const auto& pair : paths) {
        auto path = build_path(pair.shape, pair.transform);
        if (!path) continue;
        const Transform& m = pair.transform;
        const double scaled = std::max(std::sqrt(std::abs(double(m.sx) * m.sy - double(m.kx) * m.ky)) * width, 0.01);
        paint_masked(canvas, mask, [&](cairo_t* cr) {
            if (!set_paint(cr, item, g, opacity, t)) return;
            cairo_append_path(cr, path.get());
            cairo_set_line_width(cr, scaled);
            cairo_set_line_cap(cr, cap == 2 ? CAIRO_LINE_CAP_ROUND : cap == 3 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, join == 2 ? CAIRO_LINE_JOIN_ROUND : join == 3 ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, miter);
            cairo_stroke(cr);
        });
    }
}

void draw_shapes(const json::array& items, const Transform& parent, cairo_surface_t* canvas, cairo_surface_t* mask,
                 std::optional<TrimRange> trim, double t, float opacity) {
    const Transform g = group_transform(items, parent, t, &opacity);
    for (const auto& item : items) {
        if (!is_type(item, "tm") || is_true(at(item, "hd"))) continue;
        const double s = first_number(at(item, "s"), t, 0), e = first_number(at(item, "e"), t, 100);
        const double o = first_number(at(item, "o"), t, 0);
        const double lo = std::min(s, e) / 100, hi = std::max(s, e) / 100;
        const double x = lo + o / 360, start = x - std::floor(x);
        trim = TrimRange{start, std::min(hi - lo + start, 1 + start)};
        break;
    }
    // Each item's own paths, then the gathered paths of a group.
    std::vector<std::vector<PathPair>> own(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        if (is_true(at(item, "hd"))) continue;
        if (is_type(item, "gr")) {
            collect_paths(items_of(at(item, "it")), g, t, own[i]);
            continue;
        }
        for (auto& bezier : shape_beziers(item, t))
            for (auto& shape : trimmed(std::move(bezier), trim)) own[i].push_back({std::move(shape), g});
    }
    for (std::size_t i = items.size(); i-- > 0;) {
        const auto& item = items[i];
        if (is_true(at(item, "hd"))) continue;
        if (is_type(item, "gr")) {
            draw_shapes(items_of(at(item, "it")), g, canvas, mask, trim, t, opacity);
            continue;
        }
        if (!(is_type(item, "fl") || is_type(item, "st") || is_type(item, "gf") || is_type(item, "gs"))) continue;
        std::vector<PathPair> before;
        for (std::size_t j = 0; j < i; ++j) before.insert(before.end(), own[j].begin(), own[j].end());
        paint_item(item, before, canvas, mask, g, opacity, t);
    }
}

// ---- layers
struct Scene {
    const json::value& root;
};

Surface blank_like(cairo_surface_t* target, cairo_format_t format) {
    return make_surface(format, width_of(target), height_of(target));
}

// A coverage mask from a canvas: its alpha, or its luminance; inverted when asked.
Surface mask_from(cairo_surface_t* canvas, bool luminance, bool inverted) {
    Surface mask = blank_like(canvas, CAIRO_FORMAT_A8);
    if (!mask) return nullptr;
    cairo_surface_flush(canvas);
    cairo_surface_flush(mask.get());
    const int w = width_of(canvas), h = height_of(canvas);
    const int source_stride = cairo_image_surface_get_stride(canvas), mask_stride = cairo_image_surface_get_stride(mask.get());
    const unsigned char* source = cairo_image_surface_get_data(canvas);
    unsigned char* target = cairo_image_surface_get_data(mask.get());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, source + y * source_stride + x * 4, 4);
            const uint32_t a = pixel >> 24;
            double value = a;
            if (luminance) {
                // Un-premultiplied colour weighted by Rec. 709, times alpha: the premultiplied channels weighted.
                const double r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
                value = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            }
            const auto byte = uint8_t(std::clamp(std::lround(value), 0l, 255l));
            target[y * mask_stride + x] = inverted ? uint8_t(255 - byte) : byte;
        }
    cairo_surface_mark_dirty(mask.get());
    return mask;
}

void draw_onto(cairo_surface_t* target, cairo_surface_t* source, cairo_surface_t* mask) {
    Context cr(cairo_create(target));
    cairo_set_source_surface(cr.get(), source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
    if (mask) cairo_mask_surface(cr.get(), mask, 0, 0);
    else cairo_paint(cr.get());
}

void render_layers(const Scene& scene, const json::array& layers, const Transform& parent, cairo_surface_t* target,
                   int depth, double t, float opacity);

Surface layer_mask(const json::value& layer, const Transform& m, cairo_surface_t* target, double t) {
    const auto* entries = at(layer, "masksProperties").if_array();
    if (!entries) return nullptr;
    Surface mask = blank_like(target, CAIRO_FORMAT_A8);
    if (!mask) return nullptr;
    Context cr(cairo_create(mask.get()));
    bool filled = false;
    for (const auto& entry : *entries) {
        const auto& mode = at(entry, "mode");
        if (mode.is_string() && mode.get_string() != "a") continue;
        auto bezier = bezier_at(at(entry, "pt"), t);
        if (!bezier) continue;
        auto path = build_path(*bezier, m);
        if (!path) continue;
        cairo_new_path(cr.get());
        cairo_append_path(cr.get(), path.get());
        cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_WINDING);
        cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
        cairo_fill(cr.get());
        filled = true;
    }
    return filled ? std::move(mask) : nullptr;
}

uint32_t solid_colour(const json::value& value) {
    std::string_view text = value.is_string() ? std::string_view(value.get_string()) : std::string_view("#000000");
    while (text.starts_with('#')) text.remove_prefix(1);
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return 0;
    uint64_t colour = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return 0;
        colour = colour * 16 + uint64_t(digit);
        if (colour > 0xFFFFFFFFull) return 0;
    }
    return uint32_t(colour);
}

void render_layer(const Scene& scene, const json::array& layers, const json::value& layer, const Transform& parent,
                  cairo_surface_t* target, int depth, double t, float inherited) {
    double stretch = number(at(layer, "sr")).value_or(1);
    if (!(stretch > 0)) stretch = 1;
    const double local = (t - number(at(layer, "st")).value_or(0)) / stretch;
    const Transform m = parent * layer_transform(layers, layer, 0, local);
    const float alpha = inherited * transform_at(at(layer, "ks"), local).second;
    if (!(alpha > 0)) return;
    Surface mask = layer_mask(layer, m, target, local);
    const auto type = integer(at(layer, "ty"));
    if (type == 0) {
        if (depth >= kMaxPrecompDepth) return;
        const auto& ref = at(layer, "refId");
        const std::string_view id = ref.is_string() ? std::string_view(ref.get_string()) : std::string_view();
        const json::value* asset = nullptr;
        for (const auto& candidate : items_of(at(scene.root, "assets"))) {
            const auto& candidate_id = at(candidate, "id");
            if (candidate_id.is_string() && candidate_id.get_string() == id) {
                asset = &candidate;
                break;
            }
        }
        if (!asset || !at(*asset, "layers").is_array()) return;
        double time = local;
        if (!at(layer, "tm").is_null()) time = scalar_at(at(layer, "tm"), local) * number(at(scene.root, "fr")).value_or(60);
        const auto& inner = at(*asset, "layers").get_array();
        if (!mask) {
            render_layers(scene, inner, m, target, depth + 1, time, alpha);
            return;
        }
        Surface layer_canvas = blank_like(target, CAIRO_FORMAT_ARGB32);
        if (!layer_canvas) return;
        render_layers(scene, inner, m, layer_canvas.get(), depth + 1, time, alpha);
        draw_onto(target, layer_canvas.get(), mask.get());
    } else if (type == 1) {
        const float w = float(number(at(layer, "sw")).value_or(0)), h = float(number(at(layer, "sh")).value_or(0));
        if (!std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0 || w >= std::numeric_limits<float>::max() ||
            h >= std::numeric_limits<float>::max())
            return;
        const uint32_t colour = solid_colour(at(layer, "sc"));
        const double a = std::floor(std::clamp(double(alpha) * 255, 0.0, 255.0));
        Bezier rect{{{0, 0, 0, 0, 0, 0}, {w, 0, 0, 0, 0, 0}, {w, h, 0, 0, 0, 0}, {0, h, 0, 0, 0, 0}}, true};
        auto path = build_path(rect, m);
        if (!path) return;
        paint_masked(target, mask.get(), [&](cairo_t* cr) {
            cairo_set_source_rgba(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                                  (colour & 0xFF) / 255.0, a / 255.0);
            cairo_append_path(cr, path.get());
            cairo_fill(cr);
        });
    } else if (type == 4) {
        draw_shapes(items_of(at(layer, "shapes")), m, target, mask.get(), std::nullopt, local, alpha);
    }
}

void render_layers(const Scene& scene, const json::array& layers, const Transform& parent, cairo_surface_t* target,
                   int depth, double t, float opacity) {
    for (std::size_t i = layers.size(); i-- > 0;) {
        const auto& layer = layers[i];
        if (auto td = integer(at(layer, "td")); td && *td != 0) continue;
        if (!layer_visible(layer, t)) continue;
        const int64_t matte = integer(at(layer, "tt")).value_or(0);
        if (matte == 0 || i == 0) {
            render_layer(scene, layers, layer, parent, target, depth, t, opacity);
            continue;
        }
        Surface source = blank_like(target, CAIRO_FORMAT_ARGB32), content = blank_like(target, CAIRO_FORMAT_ARGB32);
        if (!source || !content) continue;
        if (layer_visible(layers[i - 1], t)) render_layer(scene, layers, layers[i - 1], parent, source.get(), depth, t, 1);
        render_layer(scene, layers, layer, parent, content.get(), depth, t, opacity);
        Surface mask = mask_from(source.get(), matte == 3 || matte == 4, matte == 2 || matte == 4);
        if (mask) draw_onto(target, content.get(), mask.get());
    }
}

}  // namespace

std::optional<Polyline> trim_path(const Shape& shape, double a, double b) {
    Polyline points;
    if (const auto* line = std::get_if<Polyline>(&shape)) {
        points = *line;
    } else {
        const auto& bezier = std::get<Bezier>(shape);
        const auto& v = bezier.vertices;
        if (!v.empty()) {
            points.emplace_back(v[0].x, v[0].y);
            const std::size_t segments = bezier.closed ? v.size() : v.size() - 1;
            for (std::size_t k = 0; k < segments; ++k) {
                const Vertex& p = v[k];
                const Vertex& q = v[(k + 1) % v.size()];
                const double c1x = p.x + p.out_x, c1y = p.y + p.out_y, c2x = q.x + q.in_x, c2y = q.y + q.in_y;
                for (int step = 1; step <= 16; ++step) {
                    const double s = step / 16.0, r = 1 - s;
                    points.emplace_back(r * r * r * p.x + 3 * r * r * s * c1x + 3 * r * s * s * c2x + s * s * s * q.x,
                                        r * r * r * p.y + 3 * r * r * s * c1y + 3 * r * s * s * c2y + s * s * s * q.y);
                }
            }
        }
    }
    if (points.size() < 2) return std::nullopt;
    std::vector<double> lengths{0};
    for (std::size_t j = 1; j < points.size(); ++j)
        lengths.push_back(lengths.back() + std::hypot(points[j].first - points[j - 1].first,
                                                      points[j].second - points[j - 1].second));
    const double total = lengths.back();
    if (!(total > 0)) return std::nullopt;
    const double from = a * total, to = b * total;
    auto along = [&](std::size_t j, double length) {
        const double span = lengths[j] - lengths[j - 1];
        const double f = span > 0 ? (length - lengths[j - 1]) / span : 0;
        return std::pair{points[j - 1].first + (points[j].first - points[j - 1].first) * f,
                         points[j - 1].second + (points[j].second - points[j - 1].second) * f};
    };
    Polyline out;
    for (std::size_t j = 1; j < points.size(); ++j) {
        if (lengths[j - 1] > to || from > lengths[j]) continue;
        if (out.empty()) out.push_back(lengths[j - 1] < from ? along(j, from) : points[j - 1]);
        out.push_back(lengths[j] > to ? along(j, to) : points[j]);
    }
    if (out.size() < 2) return std::nullopt;
    return out;
}

std::vector<Bezier> shape_beziers(const json::value& item, double t) {
    if (is_type(item, "sh")) {
        if (auto bezier = bezier_at(at(item, "ks"), t)) return {std::move(*bezier)};
        return {};
    }
    const bool rect = is_type(item, "rc");
    if (!rect && !is_type(item, "el")) return {};
    const auto [px, py] = point_at(at(item, "p"), t);
    const Numbers n = value_at(at(item, "s"), t);
    const double hw = n.empty() ? 0 : n[0] / 2, hh = n.size() < 2 ? 0 : n[1] / 2;
    Bezier out{{}, true};
    if (rect) {
        const double r = at(item, "r").is_null() ? 0 : first_number(at(item, "r"), t, 0);
        const double rho = std::max(0.0, std::min({r, hw, hh}));
        const double L = px - hw, R = px + hw, T = py - hh, B = py + hh;
        if (rho > 0) {
            const double k = 0.5523 * rho;
            out.vertices = {{R - rho, T, -k, 0, k, 0}, {R, T + rho, 0, -k, 0, k}, {R, B - rho, 0, -k, 0, k},
                            {R - rho, B, k, 0, -k, 0}, {L + rho, B, k, 0, -k, 0}, {L, B - rho, 0, k, 0, -k},
                            {L, T + rho, 0, k, 0, -k}, {L + rho, T, -k, 0, k, 0}};
        } else {
            out.vertices = {{R, T, 0, 0, 0, 0}, {R, B, 0, 0, 0, 0}, {L, B, 0, 0, 0, 0}, {L, T, 0, 0, 0, 0}};
        }
    } else {
        const double kx = 0.5523 * hw, ky = 0.5523 * hh;
        out.vertices = {{px, py - hh, -kx, 0, kx, 0}, {px + hw, py, 0, -ky, 0, ky},
                        {px, py + hh, kx, 0, -kx, 0}, {px - hw, py, 0, ky, 0, -ky}};
    }
    return {std::move(out)};
}

std::vector<GradientStop> gradient_stops(std::size_t count, const Numbers& v, float opacity) {
    std::vector<std::pair<double, double>> alphas;
    if (v.size() >= 4 * count + 4)
        for (std::size_t i = 4 * count; i + 1 < v.size(); i += 2) alphas.emplace_back(v[i], v[i + 1]);
    std::vector<GradientStop> stops;
    for (std::size_t i = 0; i < count; ++i) {
        const double offset = v[4 * i];
        double stop_opacity = 1;
        if (!alphas.empty()) {
            if (offset <= alphas.front().first) {
                stop_opacity = alphas.front().second;
            } else {
                stop_opacity = alphas.back().second;
                for (std::size_t j = 1; j < alphas.size(); ++j)
                    if (alphas[j].first >= offset) {
                        const auto [o0, a0] = alphas[j - 1];
                        const auto [o1, a1] = alphas[j];
                        const double f = o1 > o0 ? (offset - o0) / (o1 - o0) : 0;
                        stop_opacity = a0 + (a1 - a0) * f;
                        break;
                    }
            }
        }
        const double alpha = std::clamp(stop_opacity * opacity, 0.0, 1.0);
        const double r = v[4 * i + 1], g = v[4 * i + 2], b = v[4 * i + 3];
        const bool valid = r >= 0 && r <= 1 && g >= 0 && g <= 1 && b >= 0 && b <= 1;
        stops.push_back({std::clamp(offset, 0.0, 1.0), valid ? r : 0, valid ? g : 0, valid ? b : 0, valid ? alpha : 1});
    }
    return stops;
}

bool layer_visible(const json::value& layer, double t) {
    const double ip = number(at(layer, "ip")).value_or(std::numeric_limits<double>::lowest());
    const double op = number(at(layer, "op")).value_or(std::numeric_limits<double>::max());
    return t >= ip && !is_true(at(layer, "hd")) && t < op;
}

Transform layer_transform(const json::array& layers, const json::value& layer, int depth, double t) {
    const Transform own = transform_at(at(layer, "ks"), t).first;
    const auto parent = integer(at(layer, "parent"));
    if (!parent || depth >= kMaxParentSteps) return own;
    for (const auto& candidate : layers)
        if (integer(at(candidate, "ind")) == parent) return layer_transform(layers, candidate, depth + 1, t) * own;
    return own;
}

std::optional<ondrel::image::ColorImage> render_frame(const Document& document, uint32_t size, double t) {
    if (size == 0 || size > kLargestCanvas || !at(document.root, "layers").is_array()) return std::nullopt;
    Surface canvas = make_surface(CAIRO_FORMAT_ARGB32, int(std::min<uint32_t>(size, INT32_MAX)), int(std::min<uint32_t>(size, INT32_MAX)));
    if (!canvas) return std::nullopt;
    const auto scale = float(double(size) / std::max(document.w, document.h));
    render_layers(Scene{document.root}, at(document.root, "layers").get_array(), Transform{scale, 0, 0, scale, 0, 0},
                  canvas.get(), 0, t, 1);
    cairo_surface_flush(canvas.get());
    ondrel::image::ColorImage image{{size, size}, std::vector<uint8_t>(std::size_t(size) * size * 4)};
    const int stride = cairo_image_surface_get_stride(canvas.get());
    const unsigned char* data = cairo_image_surface_get_data(canvas.get());
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, data + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4, 4);
            uint8_t* out = image.rgba.data() + (std::size_t(y) * size + x) * 4;
            out[0] = uint8_t(pixel >> 16), out[1] = uint8_t(pixel >> 8), out[2] = uint8_t(pixel), out[3] = uint8_t(pixel >> 24);
        }
    return image;
}

}  // namespace kestrava::lottie
