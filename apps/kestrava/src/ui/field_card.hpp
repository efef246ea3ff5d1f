#pragma once
// Text fields in frames: the profile editor's captioned fields (display name,
// pronouns, About Me) and the fields of the server settings lists' cards.

#include <string>
#include <string_view>

#include "style/theme.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::ui {

// The caption (translated, 12 points in header_secondary), 4 points, the field
// in a frame with margins of 10 as wide as the row (4 visible rows when
// `multiline`), then 14 points.
TextEditOutput labelled_field_card(const style::Theme& theme, std::string_view id, std::string_view label_key,
                                   std::string& text, bool multiline, TextEditOptions options = {});


// The text field of a framed card of the server settings lists: `rows` below 2
// single-line, else multi-line with that many rows; max(card width − 22, 40)
// wide, at most `limit` characters, 15 points in `text_normal`, the hint translated.
TextEditOptions card_text_field_options(std::size_t rows, std::string_view hint, std::size_t limit, float card_width,
                                        const style::Theme& theme);
// The field itself, 4 points in from the card's inner edge; its response.
TextEditOutput card_text_field(std::string_view id, std::size_t rows, std::string& text, std::string_view hint,
                               std::size_t limit, float card_width, const style::Theme& theme);

}  // namespace kestrava::ui
