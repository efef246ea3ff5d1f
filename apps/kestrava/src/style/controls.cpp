#include "style/controls.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>

#include "style/colour_math.hpp"

namespace kestrava::style {
namespace {

using colour_math::contrast_ratio;
using colour_math::over;

// A derived colour aims a little above the ratio, so that it holds once its
// channels are rounded and blended.
constexpr double kDerivedRatio = kControlContrast + 0.1;
constexpr int kSteps = 64;

// What a derivation reads of a theme; the derivation of the last one is kept.
struct Inputs {
    std::array<Colour, 7> backgrounds;
    Colour muted, strong, accent;
    bool operator==(const Inputs&) const = default;
};

Inputs inputs_of(const Theme& t) {
    const auto opaque = [&](Colour c) { return over(c, t.bg_primary); };
    return {{opaque(t.bg_primary), opaque(t.bg_secondary), opaque(t.bg_secondary_alt), opaque(t.bg_tertiary),
             opaque(t.bg_floating), opaque(t.bg_surface), opaque(t.input_bg)},
            opaque(t.text_muted),
            opaque(t.header_primary),
            opaque(t.accent)};
}

double least_contrast(Colour c, std::span<const Colour> against) {
    double least = 21;
    for (const Colour b : against) least = std::min(least, contrast_ratio(c, b));
    return least;
}

// The first colour on the way from `from` to `to` that stands out from every
// colour of `against` by `ratio`; none when even `to` does not.
std::optional<Colour> first_standing_out(Colour from, Colour to, std::span<const Colour> against, double ratio) {
    for (int step = 0; step <= kSteps; ++step) {
        const Colour c = colour_math::mixed(from, to, static_cast<double>(step) / kSteps);
        if (least_contrast(c, against) >= ratio) return c;
    }
    return std::nullopt;
}

// From `from` through `via` on to `to`, the first that stands out; `to` when none does.
Colour standing_out(Colour from, Colour via, Colour to, std::span<const Colour> against) {
    if (const auto c = first_standing_out(from, via, against, kDerivedRatio)) return *c;
    return first_standing_out(via, to, against, kDerivedRatio).value_or(to);
}

ControlColours derive(const Inputs& in) {
    ControlColours out;
    const std::span<const Colour> backgrounds = in.backgrounds;
    out.outline = standing_out(in.backgrounds[0], in.muted, in.strong, backgrounds);
    out.on = least_contrast(in.accent, backgrounds) >= kControlContrast
                 ? in.accent
                 : first_standing_out(in.accent, in.strong, backgrounds, kDerivedRatio).value_or(in.strong);
    const Colour white = Colour::white();
    const Colour marked[]{out.on, out.outline};
    out.knob = least_contrast(white, marked) >= kControlContrast ? white : Colour::from_rgb(0, 0, 0);
    out.knob_edge = least_contrast(out.knob, backgrounds) >= kControlContrast ? Colour::transparent() : out.outline;
    return out;
}

}  // namespace

ControlColours control_colours(const Theme& theme) {
    thread_local std::optional<std::pair<Inputs, ControlColours>> last;
    const Inputs in = inputs_of(theme);
    if (!last || last->first != in) last = {in, derive(in)};
    return last->second;
}

}  // namespace kestrava::style
