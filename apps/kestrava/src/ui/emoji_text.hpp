#pragma once
// One line of text with every emoji sequence drawn as a small image and the
// text between them as ordinary runs; measuring and truncation with the same
// advances, so an emoji sequence is never split.

#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "ui/text.hpp"

namespace ondrel::text::fonts {
class Fonts;
}

namespace kestrava::ui {

// The image URI of an emoji sequence: the installed resolver's address (the
// Twemoji image, set at start-up), else "emoji:" and its code points in
// lower-case hex joined by "-".
std::string emoji_image_uri(std::string_view sequence);
using EmojiImageResolver = std::string (*)(std::string_view sequence);
void set_emoji_image_resolver(EmojiImageResolver resolver);

// Draws an emoji sequence's image in [min, max]; while the image is loading or
// failed (no network, the offline demo), the font's own glyph of `glyph_size`
// in `color`, centred in the same box.
void paint_emoji(ImDrawList& list, std::string_view sequence, ImVec2 min, ImVec2 max, float glyph_size, Color32 color);

// Draws the line from x, vertically centred on centre_y; returns the rectangle used.
ImVec4 paint_text_with_emoji(ImDrawList& list, std::string_view text, const FontId& font, Color32 color, float x,
                             float centre_y);

// The width the line takes when painted as above.
float text_with_emoji_width(ondrel::text::fonts::Fonts& fonts, std::string_view text, const FontId& font);
// The same with each emoji sequence counted `emoji_width` wide.
float text_with_emoji_width(ondrel::text::fonts::Fonts& fonts, std::string_view text, const FontId& font,
                            float emoji_width);
// The text itself when it fits in max_width (half a point of slack), else the
// longest prefix that fits with "…" after it.
std::string truncate_to_width(ondrel::text::fonts::Fonts& fonts, std::string_view text, const FontId& font,
                              float max_width);
std::string truncate_to_width(std::string_view text, const FontId& font, float max_width);

}  // namespace kestrava::ui
