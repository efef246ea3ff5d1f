/*
 * Moves a number in a straight line to its latest target, keeping one persistent Glide per id; the
 * boolean form feeds it 0 or 1.
 */
#include "ui/animate.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>

#include "ui/context.hpp"

namespace kestrava::ui {

namespace {

struct Glide {
    float from = 0.0f;
    float to = 0.0f;
    double start = 0.0;
};

}  // namespace

float animate_value(Id id, float target, float duration) {
    const double now = ImGui::GetTime();
    Context& ctx = context();
    // An id seen for the first time starts at its target, so nothing moves on first show.
    Glide& g = ctx.memory().get_or_insert_with<Glide>(id, Memory::Lifetime::persistent,
                                                      [&] { return Glide{target, target, now}; });
    const auto current = [&] {
        if (duration <= 0.0f) return g.to;
        const float t = std::clamp(static_cast<float>((now - g.start) / duration), 0.0f, 1.0f);
        return g.from + (g.to - g.from) * t;
    };
    // current() is evaluated before `g` is replaced, so a change midway does not jump: turning
    // back at 0.5 on the way to 1 glides from 0.5 to 0 over a full duration.
    if (g.to != target) g = Glide{current(), target, now};
    const float value = current();
    if (value != g.to) ctx.request_repaint();
    return value;
}

float animate_bool(Id id, bool value, float duration) { return animate_value(id, value ? 1.0f : 0.0f, duration); }

}  // namespace kestrava::ui
