#include "profile_hosts/effect_paint.hpp"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "profiles/card_texts.hpp"
#include "ui/animate.hpp"
#include "ui/animation_switches.hpp"
#include "ui/context.hpp"
#include "ui/image_loader.hpp"

namespace kestrava::profile_hosts {

namespace {

namespace effect = ui::profile_effect;

// The image at the card's width, its height by the image's own proportions
// (450 × 880 until its size is known).
void paint_layer_image(ImDrawList& list, ImVec2 card_min, float card_width, std::string_view uri, float x, float y,
                       std::uint8_t alpha) {
    const auto image = ui::load_image(uri, {card_width, card_width});
    ImVec2 size{450, 880};
    if (image.state == ui::ImageState::ready && image.size.y > 0) size = {std::max(image.size.x, 1.0f), image.size.y};
    const ImVec2 at{card_min.x + x, card_min.y + y};
    const ImVec2 end{at.x + card_width, at.y + card_width * size.y / size.x};
    if (image.state == ui::ImageState::ready)
        ui::paint_texture(list, image, at, end, 0.0f, {0, 0}, {1, 1}, IM_COL32(alpha, alpha, alpha, alpha));
}

}  // namespace

std::optional<double> paint_effect(ImDrawList& list, ImVec2 min, ImVec2 max, const EffectPaintInputs& in) {
    const float hover = ui::animate_bool(ImGui::GetID(fmt::format("profile_effect_hover:{}", in.salt).c_str()), in.hovered,
                                         effect::kHoverFadeSeconds);
    const std::uint8_t alpha = effect::opacity(hover);
    const float width = max.x - min.x;
    list.PushClipRect(min, max, true);
    std::optional<double> repaint;
    switch (effect::what_shows(in.effect, in.window_active, in.reduced_motion)) {
        case effect::Showing::nothing: break;
        case effect::Showing::still: paint_layer_image(list, min, width, in.effect.still, 0, 0, alpha); break;
        case effect::Showing::play: {
            const float pixels = width * in.pixels_per_point;
            // Every layer's first frame, asked for until all are there.
            bool ready = true;
            for (const auto& layer : in.effect.layers)
                if (!ui::animation::played_frame(effect::layer_uri(layer.src, pixels), 0, false)) {
                    ready = false;
                    break;
                }
            auto& clock = ui::context().memory().get_or_insert_with<std::optional<effect::EffectClock>>(
                ImGui::GetID(fmt::format("profile_effect_clock:{}", in.salt).c_str()), ui::Memory::Lifetime::persistent,
                [] { return std::optional<effect::EffectClock>(); });
            const auto elapsed = effect::elapsed_ms(clock, ready, in.effect_id, in.user_id, in.now);
            if (!elapsed) {
                repaint = effect::repaint_after_seconds(effect::kLeadMs);
                break;
            }
            const auto frame = effect::plan(in.effect, *elapsed);
            for (const auto& play : frame.plays) {
                const auto& layer = in.effect.layers[play.layer];
                if (const auto shown = ui::animation::played_frame(effect::layer_uri(layer.src, pixels), play.at_ms, play.looping))
                    paint_layer_image(list, min, width, *shown, layer.x, layer.y, alpha);
            }
            if (frame.wake_ms) repaint = effect::repaint_after_seconds(*frame.wake_ms);
            break;
        }
    }
    list.PopClipRect();
    return repaint;
}

}  // namespace kestrava::profile_hosts
