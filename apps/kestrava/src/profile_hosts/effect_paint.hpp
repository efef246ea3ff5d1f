#pragma once
// Paints a profile effect over a card: its layers on the view's own clock,
// dimmed while the pointer rests on the card, or its still image when
// motion is reduced or the window is inactive.

#include <cstdint>
#include <optional>

#include <imgui/imgui.h>

#include "profiles/effect_plan.hpp"

namespace kestrava::profile_hosts {

struct EffectPaintInputs {
    const ui::profile_effect::Effect& effect;
    std::uint64_t effect_id = 0, user_id = 0;
    int salt = 0;  // keeps each view's clock and hover fade apart
    bool hovered = false;
    double now = 0;  // seconds on the view's clock
    float pixels_per_point = 1.0f;
    bool window_active = true;
    bool reduced_motion = false;
};

// Draws over [min, max] (clipped to it); answers when the next layer edge
// wants a frame, in seconds.
std::optional<double> paint_effect(ImDrawList& list, ImVec2 min, ImVec2 max, const EffectPaintInputs& in);

}  // namespace kestrava::profile_hosts
