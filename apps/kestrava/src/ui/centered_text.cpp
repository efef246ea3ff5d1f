/*
 * Lays out wrapped text with centred rows and paints it about a given middle line. The widget form
 * lays out first, because the height it allocates comes from the finished block.
 */
#include "ui/centered_text.hpp"

#include <utility>

namespace kestrava::ui {

GalleyPtr centered_wrapped_layout(std::string text, const FontId& font, Color32 colour) {
    LayoutJob job = LayoutJob::simple(std::move(text), font, colour, kCenteredTextWrap);
    job.halign = 1;
    return layout_job(std::move(job));
}

// A block spanning x -60 to 60 has its middle at 0 and is painted at top_middle.x itself; one
// spanning 0 to 120 is shifted left by 60.
void paint_centered_block(ImDrawList& list, ImVec2 top_middle, const GalleyPtr& block) {
    // Centred rows lie around x 0 of the block; its rectangle says how far each side.
    paint_galley(list, {top_middle.x - (block->rect.min.x + block->rect.max.x) / 2, top_middle.y}, block);
}

Response centered_wrapped_text(std::string text, const FontId& font, Color32 colour) {
    const GalleyPtr block = centered_wrapped_layout(std::move(text), font, colour);
    const Response r = allocate({available_width(), galley_size(*block).y}, Sense::hover);
    paint_centered_block(*ImGui::GetWindowDrawList(), {(r.min.x + r.max.x) / 2, r.min.y}, block);
    return r;
}

}  // namespace kestrava::ui
