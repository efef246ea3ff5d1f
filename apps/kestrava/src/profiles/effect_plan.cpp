#include "profiles/effect_plan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <boost/json/value.hpp>

namespace kestrava::ui::profile_effect {

namespace {

double number_or_zero(const boost::json::object& object, const char* key) {
    const auto* value = object.if_contains(key);
    if (!value) return 0.0;
    if (value->is_double()) return value->get_double();
    if (value->is_int64()) return static_cast<double>(value->get_int64());
    if (value->is_uint64()) return static_cast<double>(value->get_uint64());
    return 0.0;
}

// A whole number within 64 bits, else 0 (2.5 and 1e30 sort as 0).
std::int64_t z_index(const boost::json::object& layer) {
    const auto* value = layer.if_contains("zIndex");
    if (!value) return 0;
    if (value->is_int64()) return value->get_int64();
    if (value->is_uint64())
        return value->get_uint64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? static_cast<std::int64_t>(value->get_uint64())
                   : 0;
    return 0;
}

std::optional<Layer> read_layer(const boost::json::value& value) {
    const auto* object = value.if_object();
    if (!object) return std::nullopt;
    const auto* src = object->if_contains("src");
    if (!src || !src->is_string()) return std::nullopt;
    Layer layer;
    layer.src = std::string(src->get_string());
    layer.z = z_index(*object);
    layer.start = number_or_zero(*object, "start");
    layer.duration = number_or_zero(*object, "duration");
    layer.loop_delay = number_or_zero(*object, "loopDelay");
    const auto* loop = object->if_contains("loop");
    layer.loop = loop && loop->is_bool() && loop->get_bool();
    if (const auto* position = object->if_contains("position"); position && position->is_object()) {
        layer.x = static_cast<float>(number_or_zero(position->get_object(), "x"));
        layer.y = static_cast<float>(number_or_zero(position->get_object(), "y"));
    }
    return layer;
}

void note(std::optional<double>& wake, double candidate) {
    if (std::isnan(candidate)) return;
    if (!wake || candidate < *wake) wake = candidate;
}

std::uint64_t whole_ms(double t) { return t > 0 ? static_cast<std::uint64_t>(t) : 0; }

}  // namespace

std::optional<Effect> read_effect(const boost::json::value& answer) {
    const auto* object = answer.if_object();
    const auto* items = object ? object->if_contains("items") : nullptr;
    if (!items || !items->is_array()) return std::nullopt;
    const auto item = std::ranges::find_if(items->get_array(), [](const boost::json::value& entry) {
        const auto* e = entry.if_object();
        const auto* effects = e ? e->if_contains("effects") : nullptr;
        return effects && effects->is_array();
    });
    if (item == items->get_array().end()) return std::nullopt;
    const auto& fields = item->get_object();
    Effect effect;
    for (const auto& value : fields.at("effects").get_array()) {
        if (effect.layers.size() == kMaxLayers) break;
        if (auto layer = read_layer(value)) effect.layers.push_back(std::move(*layer));
    }
    std::ranges::stable_sort(effect.layers, {}, &Layer::z);
    const auto* type = fields.if_contains("animationType");
    effect.still_when_inactive = type && ((type->is_int64() && type->get_int64() == 1) ||
                                          (type->is_uint64() && type->get_uint64() == 1));
    if (const auto* still = fields.if_contains("reducedMotionSrc"); still && still->is_string())
        effect.still = std::string(still->get_string());
    return effect;
}

Showing what_shows(const Effect& effect, bool window_active, bool reduced_motion) {
    if (window_active && !reduced_motion) return Showing::play;
    if ((reduced_motion || effect.still_when_inactive) && !effect.still.empty()) return Showing::still;
    return Showing::nothing;
}

EffectFrame plan(const Effect& effect, double elapsed) {
    EffectFrame frame;
    for (std::size_t i = 0; i < effect.layers.size(); ++i) {
        const Layer& layer = effect.layers[i];
        if (elapsed < layer.start) {
            note(frame.wake_ms, layer.start - elapsed);
            continue;
        }
        double t = elapsed - layer.start;
        if (!layer.loop) {
            if (t > layer.duration) continue;
        } else if (layer.loop_delay > 0) {
            const double period = layer.duration + layer.loop_delay;
            t = std::fmod(t, period);
            if (t > layer.duration) {
                note(frame.wake_ms, period - t);
                continue;
            }
        } else {
            frame.plays.push_back({i, whole_ms(t), true});
            continue;
        }
        frame.plays.push_back({i, whole_ms(t), false});
        note(frame.wake_ms, layer.duration - t);
    }
    return frame;
}

double repaint_after_seconds(double wake_ms) { return (std::max(wake_ms, 0.0) + 1.0) / 1000.0; }

std::optional<double> elapsed_ms(std::optional<EffectClock>& clock, bool ready, std::uint64_t effect, std::uint64_t user,
                                 double now) {
    if (clock && ready && clock->effect == effect && clock->user == user) return (now - clock->start) * 1000.0 - kLeadMs;
    clock = EffectClock{effect, user, now};
    return std::nullopt;
}

std::uint8_t opacity(float progress) {
    const float a = (1.0f - 0.65f * std::clamp(progress, 0.0f, 1.0f)) * 255.0f + 0.5f;
    return static_cast<std::uint8_t>(std::clamp(a, 0.0f, 255.0f));
}

}  // namespace kestrava::ui::profile_effect
