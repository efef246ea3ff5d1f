#pragma once
// Text through our text stack: galleys laid out by ondrel and added to ImGui's
// draw lists for our painter. Labels, wrapped text, one-line painting with an
// anchor, and measuring.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "text_render/text/layout_types.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"

namespace kestrava::ui {

using FontId = ondrel::text::fonts::FontId;
using FontFamily = ondrel::text::fonts::FontFamily;
using Galley = ondrel::text::text_layout_types::Galley;
using GalleyPtr = std::shared_ptr<const Galley>;
using LayoutJob = ondrel::text::text_layout_types::LayoutJob;

// The default proportional face of labels.
inline FontId default_font(float size = 16.0f) { return {size, FontFamily::proportional()}; }
// A named family ("bold", "medium", "icons" …) when the font set binds it,
// else the proportional family at that size.
FontId family_font(std::string_view family, float size);
bool has_family(std::string_view family);

// Horizontal and vertical alignment of a point: 0 start, 1 centre, 2 end.
struct Align2 {
    unsigned char x = 0;
    unsigned char y = 0;
    static constexpr Align2 left_top() { return {0, 0}; }
    static constexpr Align2 left_center() { return {0, 1}; }
    static constexpr Align2 center_center() { return {1, 1}; }
    static constexpr Align2 right_center() { return {2, 1}; }
};

GalleyPtr layout(std::string text, const FontId& font, Color32 color,
                 float wrap_width = std::numeric_limits<float>::infinity());
// The same with every row `line_height` points high.
GalleyPtr layout_spaced(std::string text, const FontId& font, Color32 color, float wrap_width, float line_height);
GalleyPtr layout_job(LayoutJob job);
// One row no wider than max_width, cut with "…" when longer.
GalleyPtr layout_one_row(std::string text, const FontId& font, Color32 color, float max_width);

ImVec2 galley_size(const Galley& galley);
// The text's size on one row, without wrapping.
ImVec2 measure(std::string_view text, const FontId& font);

// Adds the galley's meshes at `pos` (its top-left) to a draw list.
void paint_galley(ImDrawList& list, ImVec2 pos, const GalleyPtr& galley, float opacity = 1.0f);
// The same with every glyph in `colour`: a plain text laid out in any colour
// then looks as if laid out in this one.
void paint_galley_in(ImDrawList& list, ImVec2 pos, const GalleyPtr& galley, Color32 colour);
// Paints one row of text anchored at `pos`; returns the rectangle it covers.
ImVec4 paint_text(ImDrawList& list, ImVec2 pos, Align2 anchor, std::string text, const FontId& font, Color32 color);
// The same with a galley laid out beforehand.
ImVec4 paint_galley_at(ImDrawList& list, ImVec2 pos, Align2 anchor, const GalleyPtr& galley);

// The galleys of a part drawn the same way every frame, in the order it asks
// for them: the n-th text of a frame is the n-th of the last one when its
// text, font, colour and wrap width match under the same font set, and is
// then neither hashed nor looked up in the layout cache. Otherwise it is laid
// out as `layout` does and takes that place. A new frame starts from the
// first place again.
class TextMemo {
public:
    GalleyPtr layout(std::string_view text, const FontId& font, Color32 color,
                     float wrap_width = std::numeric_limits<float>::infinity());

private:
    // What a place's text is compared by, in one short record; its bytes lie
    // in `texts_` and its galley in `galleys_` at the same place, so a frame
    // of unchanged texts reads three arrays front to back.
    struct Key {
        std::uint32_t text_at = 0, text_size = 0;
        Color32 color;
        float wrap_width = 0;
        FontId font;
    };
    std::string_view text_of(const Key& key) const { return std::string_view(texts_).substr(key.text_at, key.text_size); }
    void keep_text(Key& key, std::string_view text);

    std::vector<Key> keys_;
    std::vector<GalleyPtr> galleys_;
    std::string texts_;  // the keys' texts, and those of replaced ones until the next compaction
    std::size_t text_bytes_ = 0;  // of them, the keys' own
    std::uint64_t epoch_ = 0;  // the font set's, under which the galleys were laid out
    std::size_t next_ = 0;
    int frame_ = -1;
};
// The memo of that name in the current ID scope, kept from frame to frame.
TextMemo& text_memo(std::string_view name);

// A label at the layout cursor (no wrapping); the response senses hover only
// unless `sense` says otherwise.
Response label(std::string text, const FontId& font, Color32 color, Sense sense = Sense::hover);
// Text wrapped at the available width.
Response wrapped(std::string text, const FontId& font, Color32 color);
// A laid-out galley placed at the layout cursor.
Response galley_widget(const GalleyPtr& galley, Sense sense = Sense::hover);

}  // namespace kestrava::ui
