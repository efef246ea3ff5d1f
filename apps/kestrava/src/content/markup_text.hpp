#pragma once
// Message text drawn from the markdown parser's blocks: styled lines as one
// galley each, code blocks highlighted. Mentions show the names the caller
// resolves, else their ids.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/id.hpp"

#include "markup/highlight.hpp"
#include "markup/markdown.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"

namespace kestrava::content {

struct MarkupStyle {
    float size = 16;
    ondrel::Color32 color;
    std::optional<float> line_height;
    // The name a mention shows after its "@" or "#" ('u' user, 'r' role,
    // 'c' channel); none, or no answer: the id.
    std::function<std::optional<std::string>(char kind, discord::model::Id id)> mention_name{};
    // Emoji drawn at this size (jumbo emoji) instead of the line height.
    std::optional<float> emoji_size{};
    // Headings, subtext and bold text keep `color` instead of their own colours.
    bool keep_color = false;
};

struct InlineContext;

// Which of the theme's twelve code colours a highlighted token is drawn in.
std::size_t code_color_index(highlight::TokenClass token);
// A code block: highlighted monospace text in a rounded frame, `width` wide.
ui::Response code_block(const ui::Palette& palette, std::string_view lang, std::string_view code, float width);
// The whole text at the layout cursor, `width` wide. Links show their address
// while hovered, open on a click (through the shell's link guard) and are
// remembered on a right-click for the message menu. With `inline_ctx` the
// spans report their clicks there, and a pending "(edited)" ends the last
// line when the text ends in a line of text (else it stays pending).
void markup_text(std::string_view text, const ui::Palette& palette, const MarkupStyle& style, float width,
                 InlineContext* inline_ctx = nullptr);

}  // namespace kestrava::content
