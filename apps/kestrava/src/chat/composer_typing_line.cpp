/*
 * Paints the typing line without keeping state between calls: the lift and brightness of each dot
 * come from typing_dot for the given time, and the runs follow as one piece of text.
 */
#include <algorithm>
#include <cmath>

#include <imgui/imgui.h>

#include "chat/composer_typing.hpp"
#include "ui/colors.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"

namespace kestrava::chat {
namespace {

std::uint8_t scaled(std::uint8_t channel, float factor) {
    // Clamping before the cast keeps a factor above 1 from wrapping: 200 at 1.5 gives 255, not 44.
    return static_cast<std::uint8_t>(std::clamp(std::lround(channel * factor), 0L, 255L));
}

}  // namespace

void paint_typing_line(ImDrawList& list, float left, float bottom, float width, std::span<const TypingRun> runs,
                       const ui::Palette& palette, double seconds) {
    // Nobody typing means no dots either, and returning here comes before the clip rectangle that
    // would need popping.
    if (runs.empty()) return;
    const float top = bottom - kTypingLineHeight, middle = top + kTypingLineHeight / 2;
    list.PushClipRect({left, top}, {left + width, bottom}, true);
    for (int k = 0; k < 3; ++k) {
        const TypingDot dot = typing_dot(k, seconds);
        const ui::Color32 base = palette.text_normal;
        const ui::Color32 colour{scaled(base.r, dot.intensity), scaled(base.g, dot.intensity),
                                 scaled(base.b, dot.intensity), scaled(base.a, dot.intensity)};
        // The dots sit at 20, 26 and 32 points from the left, clear of the text at 40; a positive
        // lift moves a dot up because y grows downwards.
        list.AddCircleFilled({left + 20.0f + 6.0f * static_cast<float>(k), middle - dot.lift}, 2.0f, ui::imgui(colour));
    }
    // One layout for every run, so that the blanks between them keep their width.
    ui::LayoutJob job;
    for (const TypingRun& run : runs)
        job.append(run.text, 0,
                   ondrel::text::text_layout_types::TextFormat::simple(ui::family_font(run.name ? "bold" : "medium", 12.0f),
                                                                       run.name ? palette.text_normal : palette.text_muted));
    const ui::GalleyPtr galley = ui::layout_job(std::move(job));
    ui::paint_galley(list, {left + 40.0f, middle - ui::galley_size(*galley).y / 2}, galley);
    list.PopClipRect();
}

}  // namespace kestrava::chat
