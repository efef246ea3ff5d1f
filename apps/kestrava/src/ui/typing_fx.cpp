#include "ui/typing_fx.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "util/utf8.hpp"

namespace kestrava::typing_fx {

namespace {

constexpr double kNever = std::numeric_limits<double>::lowest();
constexpr double kMovingFor = 1.4;   // bounce, wave, ripple, shake
constexpr double kEnteringFor = 0.4;  // pop, drop

std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) out.push_back(util::utf8_next(text, at));
    return out;
}

bool moves(std::uint8_t animation) { return animation >= 1 && animation <= 4; }
bool enters(std::uint8_t animation) { return animation == 5 || animation == 6; }

// Whether letters still move at this frame's time.
bool in_motion(const TypingFxFrame& frame) {
    if (!frame.animate || !frame.state || !frame.state->initialised || frame.state->last_change == 0) return false;
    const double e = frame.now - frame.state->last_change;
    return (moves(frame.animation) && e < kMovingFor) || (enters(frame.animation) && e < kEnteringFor);
}

float frac(float u) { return u - std::floor(u); }
float tri(float u) { return 1.0f - std::abs(2.0f * frac(u) - 1.0f); }

ui::Color32 opaque(Rgb c) { return ui::Color32::from_rgb(c.r, c.g, c.b); }

std::uint8_t scaled(std::uint8_t channel, float opacity) {
    return static_cast<std::uint8_t>(std::clamp(std::round(static_cast<float>(channel) * opacity), 0.0f, 255.0f));
}

}  // namespace

void TypingFx::update(std::string_view text, double now) {
    std::vector<char32_t> next = decode(text);
    if (!initialised) {
        births.assign(next.size(), kNever);
        characters = std::move(next);
        initialised = true;
        return;
    }
    if (next == characters) return;
    const std::size_t shorter = std::min(next.size(), characters.size());
    std::size_t p = 0;
    while (p < shorter && next[p] == characters[p]) ++p;
    std::size_t s = 0;
    while (p + s < shorter && next[next.size() - 1 - s] == characters[characters.size() - 1 - s]) ++s;
    std::vector<double> born;
    born.reserve(next.size());
    born.insert(born.end(), births.begin(), births.begin() + static_cast<std::ptrdiff_t>(p));
    born.insert(born.end(), next.size() - p - s, now);
    born.insert(born.end(), births.end() - static_cast<std::ptrdiff_t>(s), births.end());
    births = std::move(born);
    edit_end = next.size() - s;
    last_change = now;
    characters = std::move(next);
}

std::pair<float, float> shake_jitter(std::size_t index, float t) {
    const float scaled_t = std::floor(32.0f * t);
    std::uint32_t f = 0;
    if (scaled_t >= 4294967295.0f) f = std::numeric_limits<std::uint32_t>::max();
    else if (scaled_t > 0) f = static_cast<std::uint32_t>(scaled_t);
    std::uint32_t h = (static_cast<std::uint32_t>(index) * 0x9E3779B9u) ^ (f * 0x85EBCA6Bu);
    h ^= h >> 15;
    const auto jitter = [h](std::uint32_t k) {
        std::uint32_t x = (h ^ k) * 0x2C1B3C6Du;
        x ^= x >> 12;
        return static_cast<float>(x & 0xFFFFu) / 32767.5f - 1.0f;
    };
    return {jitter(1), jitter(2)};
}

Motion glyph_motion(const TypingFxFrame& frame, std::size_t i) {
    if (!in_motion(frame)) return {};
    const TypingFx& state = *frame.state;
    const double e = frame.now - state.last_change;
    const float envelope = e < 0.15 ? 1.0f : static_cast<float>(std::exp(-4.0 * (e - 0.15)));
    const auto t = static_cast<float>(std::fmod(frame.now, 1000.0));
    const auto fi = static_cast<float>(i);
    const double birth = i < state.births.size() ? state.births[i] : kNever;
    // Seconds since the letter appeared, at most 10.
    const auto age = static_cast<float>(std::min(frame.now - birth, 10.0));
    Motion m;
    switch (frame.animation) {
    case 1: m.dy = -5.0f * std::abs(std::sin(13.0f * t - 0.55f * fi)) * envelope; break;
    case 2: m.dy = 3.5f * std::sin(9.0f * t - 0.5f * fi) * envelope; break;
    case 3: {
        const float d = std::abs(fi - static_cast<float>(state.edit_end) + 0.5f);
        const auto r = static_cast<float>(40.0 * e);
        if (d > r) return {};
        m.dy = std::sin(-0.75f * (r - d)) * 5.5f * static_cast<float>(std::exp(-3.2 * e)) * std::exp(-0.05f * d);
        break;
    }
    case 4: {
        const auto [j1, j2] = shake_jitter(i, t);
        m.dx = j1 * 2.2f * envelope;
        m.dy = j2 * 2.2f * envelope;
        break;
    }
    case 5: {
        const float p = std::clamp(age / 0.28f, 0.0f, 1.0f);
        if (p >= 1) return {};
        const float q = p - 1;
        m.scale = 0.35f + 0.65f * (1 + 2.2f * q * q + 3.2f * q * q * q);
        m.opacity = std::min(3 * p, 1.0f);
        break;
    }
    case 6: {
        const float p = std::clamp(age / 0.3f, 0.0f, 1.0f);
        if (p >= 1) return {};
        m.dy = -16.0f * (1 - p) * (1 - p) * (1 - p);
        m.opacity = p;
        break;
    }
    default: return {};
    }
    return m;
}

std::uint8_t linear_to_srgb_byte(float c) {
    const float v = c <= 0.0031308f ? std::round(3294.6f * c) : std::round(269.025f * std::pow(c, 1.0f / 2.4f) - 14.025f);
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

Rgb blend(Rgb a, Rgb b, float w) {
    const auto mix = [w](std::uint8_t x, std::uint8_t y) {
        const float v = std::round(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * w);
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

Rgb rainbow(float h) {
    const float sector = std::floor(6.0f * h);
    const float f = 6.0f * h - sector;
    constexpr float v = 1.0f, p = 0.38f;
    const float q = 1.0f - 0.62f * f, t = 1.0f - 0.62f * (1.0f - f);
    float r = v, g = t, b = p;
    switch (static_cast<int>(sector) % 6) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    return {linear_to_srgb_byte(r), linear_to_srgb_byte(g), linear_to_srgb_byte(b)};
}

ui::Color32 vertex_colour(const TypingFxFrame& frame, float x, ui::Color32 fallback) {
    const float tc = frame.animate ? static_cast<float>(std::fmod(frame.now, 3600.0)) : 0.0f;
    switch (frame.colour_mode) {
    case 1: return opaque(frame.colour_a);
    case 2: return opaque(blend(frame.colour_a, frame.colour_b, tri(x / 640.0f)));
    case 3:
        switch (frame.colour_animation) {
        case 0: return opaque(rainbow(frac(x / 480.0f - 0.22f * tc)));
        case 1: return opaque(blend(frame.colour_a, frame.colour_b, tri(x / 640.0f - 0.3f * tc)));
        default: return opaque(blend(frame.colour_a, frame.colour_b, 0.5f - 0.5f * std::cos(2.6f * tc)));
        }
    default: return fallback;
    }
}

ui::GalleyPtr effect_galley(const TypingFxFrame& frame, const ui::Galley& galley, const std::vector<TokenRange>& tokens,
                            ui::Color32 fallback) {
    auto copy = std::make_shared<ui::Galley>(galley);
    const auto in_token = [&](std::size_t k) {
        return std::any_of(tokens.begin(), tokens.end(),
                           [k](const TokenRange& r) { return r.first <= k && k < r.first + r.second; });
    };
    std::size_t k = 0;
    for (auto& row : copy->rows) {
        auto& vertices = row.visuals.mesh.vertices;
        const auto [begin, end] = row.visuals.glyph_vertex_range;
        for (std::size_t v = 0; v < vertices.size(); ++v)
            if (v < begin || v >= end) vertices[v].color = ui::Color32::transparent();
        std::size_t quad = begin;
        float largest = 0;
        for (const auto& glyph : row.glyphs) {
            const std::size_t index = k++;
            if (glyph.uv_rect.is_nothing() || quad + 4 > end) continue;
            auto* corners = &vertices[quad];
            quad += 4;
            if (in_token(index)) {
                for (int c = 0; c < 4; ++c) corners[c].color = ui::Color32::transparent();
                continue;
            }
            const Motion m = glyph_motion(frame, index);
            float left = corners[0].pos.x, right = corners[0].pos.x, bottom = corners[0].pos.y;
            for (int c = 1; c < 4; ++c) {
                left = std::min(left, corners[c].pos.x);
                right = std::max(right, corners[c].pos.x);
                bottom = std::max(bottom, corners[c].pos.y);
            }
            const float pivot_x = (left + right) / 2;
            for (int c = 0; c < 4; ++c) {
                auto& vertex = corners[c];
                ui::Color32 colour = vertex_colour(frame, vertex.pos.x, fallback);
                if (m.opacity < 1)
                    colour = {scaled(colour.r, m.opacity), scaled(colour.g, m.opacity), scaled(colour.b, m.opacity),
                              scaled(colour.a, m.opacity)};
                vertex.color = colour;
                vertex.pos.x = (vertex.pos.x - pivot_x) * m.scale + pivot_x + m.dx;
                vertex.pos.y = (vertex.pos.y - bottom) * m.scale + bottom + m.dy;
            }
            largest = std::max(largest, std::hypot(m.dx, m.dy) + 16.0f * std::abs(m.scale - 1.0f));
        }
        const float grow = std::ceil(largest);
        auto& bounds = row.visuals.mesh_bounds;
        bounds = {{bounds.min.x - grow, bounds.min.y - grow}, {bounds.max.x + grow, bounds.max.y + grow}};
        if (row.ends_with_newline) ++k;
    }
    return copy;
}

void paint(const TypingFxFrame& frame, ImDrawList& list, const ui::Galley& galley, ImVec2 pos,
           const std::vector<TokenRange>& tokens, ui::Color32 fallback) {
    ui::paint_galley(list, pos, effect_galley(frame, galley, tokens, fallback));
}

Redraw redraw_rule(const TypingFxFrame& frame, bool text_empty, bool window_focused, bool field_focused) {
    if (!frame.animate) return Redraw::none;
    if (in_motion(frame)) return Redraw::now;
    if (frame.colour_mode == 3 && !text_empty && window_focused && field_focused) return Redraw::soon;
    return Redraw::none;
}

}  // namespace kestrava::typing_fx
