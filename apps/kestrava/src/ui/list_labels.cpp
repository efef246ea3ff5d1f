/*
 * Sizes a list from its labels, then lays out, measures and paints each one. The galley from
 * two_row_label is meant for both row_height_for and paint_row_label, so the height reserved
 * matches the text drawn.
 */
#include "ui/list_labels.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/fitted_text.hpp"

namespace kestrava::ui {

float width_for_labels(TextMemo& texts, std::span<const std::string_view> labels, const FontId& font, float extra,
                       float least, float most) {
    float widest = 0;
    for (const std::string_view label : labels) widest = std::max(widest, galley_size(*texts.layout(label, font, Color32::white())).x);
    // Rounded up so that a fraction of a pixel doesn't wrap the widest label. std::clamp needs
    // ordered bounds, so `least` wins when `most` is smaller: 120 and 80 give 120.
    return std::clamp(std::ceil(widest) + extra, least, std::max(least, most));
}

GalleyPtr two_row_label(TextMemo& texts, std::string_view text, const FontId& font, float width) {
    GalleyPtr wrapped = texts.layout(text, font, Color32::white(), std::max(width, 0.0f));
    if (wrapped->rows.size() <= 2) return wrapped;
    LayoutJob job = LayoutJob::simple(std::string(text), font, Color32::white(), std::max(width, 0.0f));
    job.wrap.max_rows = 2;
    return layout_job(std::move(job));
}

float row_height_for(const Galley& label, float one_row) {
    if (label.rows.size() < 2) return one_row;
    // With 16-high rows, a 32-high label turns a 32-high row into 48.
    return one_row + galley_size(label).y - label.rows.front().rect.height();
}

ImVec4 paint_row_label(ImDrawList& list, float left, float row_middle, const GalleyPtr& label, Color32 colour) {
    const ImVec2 size = galley_size(*label);
    const ImVec4 rect{left, row_middle - size.y / 2, left + size.x, row_middle + size.y / 2};
    paint_galley_in(list, {rect.x, rect.y}, label, colour);
    whole_text_tooltip_if_cut(label, rect);
    return rect;
}

}  // namespace kestrava::ui
