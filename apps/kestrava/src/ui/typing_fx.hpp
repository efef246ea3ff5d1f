#pragma once
// Typing effects: a copy of a text field's laid-out text drawn with every
// glyph moved, scaled, faded and coloured. A per-field record remembers when
// each character appeared so that only new letters pop or drop in and the
// text comes to rest soon after the last change.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui/imgui.h>

#include "ui/text.hpp"

namespace kestrava::typing_fx {

struct TypingFx {
    std::vector<char32_t> characters;
    std::vector<double> births;  // GUI time each character appeared
    double last_change = 0;      // 0 until the text first changes
    std::size_t edit_end = 0;    // character index after the last inserted run
    bool initialised = false;

    // Records the text as seen at GUI time `now`.
    void update(std::string_view text, double now);
};

// The field's record in GUI memory, behind its lock.
struct SharedTypingFx {
    std::mutex lock;
    TypingFx fx;
};

enum class Animation : std::uint8_t { off = 0, bounce, wave, ripple, shake, pop, drop };
enum class ColourMode : std::uint8_t { theme = 0, solid, gradient, animated };
enum class ColourAnimation : std::uint8_t { rainbow = 0, flowing, pulse };

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct TypingFxFrame {
    double now = 0;
    const TypingFx* state = nullptr;
    Rgb colour_a, colour_b;
    std::uint8_t animation = 0;
    std::uint8_t colour_mode = 0;
    std::uint8_t colour_animation = 0;
    bool animate = false;  // the window has focus and Reduced Motion is off
};

struct Motion {
    float dx = 0, dy = 0;
    float scale = 1;
    float opacity = 1;
};

Motion glyph_motion(const TypingFxFrame& frame, std::size_t index);

// The shake's jitter pair in [-1, 1] for letter `index` at colour time `t`.
std::pair<float, float> shake_jitter(std::size_t index, float t);
// A linear channel in [0, 1] as an sRGB byte.
std::uint8_t linear_to_srgb_byte(float c);
// a + (b - a) × w per channel, rounded half away from zero.
Rgb blend(Rgb a, Rgb b, float w);
// The rainbow's colour at hue h in [0, 1).
Rgb rainbow(float h);
// The colour of a vertex at x (in the text's own coordinates) by the colour mode.
ui::Color32 vertex_colour(const TypingFxFrame& frame, float x, ui::Color32 fallback);

// (start, length) in characters: emoji tokens whose glyphs stay invisible.
using TokenRange = std::pair<std::size_t, std::size_t>;

// The changed copy of `galley`; the field's own galley stays untouched.
ui::GalleyPtr effect_galley(const TypingFxFrame& frame, const ui::Galley& galley,
                            const std::vector<TokenRange>& tokens, ui::Color32 fallback);
// Paints the changed copy at `pos`.
void paint(const TypingFxFrame& frame, ImDrawList& list, const ui::Galley& galley, ImVec2 pos,
           const std::vector<TokenRange>& tokens, ui::Color32 fallback);

// When to draw again: at once while letters move, in 33 ms while colours
// run in a focused field, else never (none).
enum class Redraw { none, now, soon };
Redraw redraw_rule(const TypingFxFrame& frame, bool text_empty, bool window_focused, bool field_focused);

}  // namespace kestrava::typing_fx
