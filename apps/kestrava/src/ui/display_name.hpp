#pragma once
// Display names with the person's style: a font, an effect and colours, or
// the plain name in the caller's colour when there is no style or styles are
// switched off.

#include <cstdint>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "ui/response.hpp"
#include "ui/text.hpp"

namespace discord::model {
struct DisplayNameStyle;
}

namespace kestrava::ui {

// The local "Display Name Styles" setting, copied in by the preferences.
void set_display_name_styles(bool on);
bool display_name_styles();
// The display-name faces the font set provides ("dns-{id}" families).
void set_display_name_faces(std::vector<std::uint32_t> font_ids);

// The style's face at the same size when allowed and available, else `font`.
FontId display_name_font(const discord::model::DisplayNameStyle* style, const FontId& font);
// Extra space after every character, as a fraction of the font size.
float letter_spacing_factor(std::uint32_t font_id);

// HSL derivations of the first colour (0xRRGGBB in, opaque colour out).
struct NameColors {
    Color32 c0, light, dark, darker, brighter;
};
NameColors name_colors(std::uint32_t rgb);

// Paints the name anchored at `pos`; returns the rectangle it covers.
ImVec4 paint_display_name(ImDrawList& list, Align2 anchor, std::string_view text, const FontId& base_font, ImVec2 pos,
                          const discord::model::DisplayNameStyle* style, Color32 color);

// The name cut to `max_width` with "…" in its style's face, painted left-centred at (x, centre_y).
ImVec4 paint_display_name_within(ImDrawList& list, std::string_view text, const FontId& base_font, float x,
                                 float centre_y, float max_width, const discord::model::DisplayNameStyle* style,
                                 Color32 color);
// The name as a widget at the layout cursor, sized to what it covers.
Response display_name_label(std::string_view text, const FontId& base_font,
                            const discord::model::DisplayNameStyle* style, Color32 color, Sense sense = Sense::hover);

}  // namespace kestrava::ui
