/*
 * Lays out translated dialog text and stacks it by measured height. dialog_header feeds the height
 * of the wrapped title into the subtitle's position, so a title that takes more lines pushes the
 * subtitle down, and the caller learns how much extra room that needs.
 */
#include "ui/dialog_header.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "i18n/i18n.hpp"

namespace kestrava::ui {

float paint_centered_text(ImDrawList& list, std::string_view text_key, const FontId& font, Color32 colour, float top,
                          float centre_x, float wrap_width) {
    const std::string_view text = i18n::tr_runtime(text_key);
    LayoutJob job = LayoutJob::simple(std::string(text), font, colour, wrap_width);
    job.halign = 1;
    const GalleyPtr block = layout_job(std::move(job));
    // Centred rows lie around x 0 of the block; its rectangle says how far each side.
    if (!text.empty()) paint_galley(list, {centre_x - (block->rect.min.x + block->rect.max.x) / 2, top}, block);
    // An empty text paints nothing, yet the height of its layout is still returned and counted.
    return galley_size(*block).y;
}

float dialog_header(ImDrawList& list, Color32 subtitle_colour, Color32 title_colour, ImVec4 area,
                    std::string_view title_key, float wrap_width, float reserved_height, std::string_view subtitle_key,
                    const FontId& subtitle_font) {
    const float centre = (area.x + area.z) / 2;
    const float title_top = area.y + 25;
    const float title_height =
        paint_centered_text(list, title_key, family_font("strong", 24), title_colour, title_top, centre, wrap_width);
    const float subtitle_top = title_top + title_height + 8;
    const float subtitle_height =
        paint_centered_text(list, subtitle_key, subtitle_font, subtitle_colour, subtitle_top, centre, wrap_width);
    // With area.y 0, a title 30 high and a subtitle 20 high, the subtitle starts at 63 and the
    // block ends at 99: a reserve of 90 returns 9, a reserve of 120 returns 0.
    return std::max(0.0f, subtitle_top + subtitle_height + 16 - (area.y + reserved_height));
}

void required_field_label(ImDrawList& list, Color32 label_colour, Color32 marker_colour, std::string_view label_key,
                          float x, float y) {
    const std::string_view text = i18n::tr_runtime(label_key);
    const GalleyPtr label = layout(std::string(text), family_font("medium", 16), label_colour);
    if (!text.empty()) paint_galley(list, {x, y}, label);
    paint_text(list, {x + galley_size(*label).x + 4, y}, Align2::left_top(), "*", default_font(16), marker_colour);
}

}  // namespace kestrava::ui
