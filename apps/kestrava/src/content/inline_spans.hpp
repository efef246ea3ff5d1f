#pragma once
// The inline spans of one line of message text, drawn in a wrapping row:
// text runs wrap inside it, boxes (mention pills, emoji, timestamps, the
// pieces of inline code) move to the next line whole. With an inline context
// the spans answer the pointer: spoilers stay covered until clicked, mentions
// open pop-outs and channels, command mentions fill the composer.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui/imgui.h>

#include "content/chat_action.hpp"
#include "content/embed_card.hpp"
#include "i18n/dates.hpp"
#include "markup/markdown.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"

namespace kestrava::content {

struct MarkupStyle;

// What makes a message's spans interactive, lent for one text.
struct InlineContext {
    const Store& store;
    const discord::model::Message& message;
    const std::set<std::pair<std::uint64_t, std::uint64_t>>& revealed_spoilers;
    std::vector<ChatAction>& actions;
    SpoilerMode spoiler_mode = SpoilerMode::on_click;
    i18n::Clock clock{};
    float chat_font_size = 16;
    // Set by the caller when "(edited)" belongs after the text; cleared where it is drawn.
    bool edited_marker_pending = false;
    // Bold spans take the "bold" family instead of "strong".
    bool force_bold_text = false;
};

// The geometry of the wrapping row, in screen points.
class SpanFlow {
public:
    SpanFlow(ImVec2 origin, float width, float line_height);
    // The top-left corner for a box: on this line when it fits or the line is
    // empty, else at the start of the next; centred on a line it fits in.
    ImVec2 place(float width, float height);
    // Starts the next line unless `width` fits in what is left of this one.
    void fit(float width);
    // After a text run laid out from this line's cursor (its leading space):
    // its last row starts `last_row_top` below the line's top and ends
    // `end_x` from the left edge.
    void after_text(float last_row_top, float end_x);
    void add_space(float width) { x_ += width; }

    float left() const { return origin_.x; }
    float width() const { return width_; }
    float cursor() const { return x_; }  // from the left edge
    float line_top() const { return top_; }
    float line_height() const { return line_height_; }
    // From the origin to the bottom of the current line.
    float height() const { return top_ + current_ - origin_.y; }

private:
    ImVec2 origin_;
    float width_;
    float line_height_;
    float top_;
    float x_ = 0;
    float current_;  // the current line's height: the tallest box on it
};

// The end (byte offset) of the next piece of inline code of `text`: all of
// it when it fits in `free`; else the longest prefix ending before a space
// (not one at its start) that fits in `free`; else the same in `full` on a
// new line; else up to its first space after the first character. A prefix
// fits when its width + 6 is within the limit.
struct CodeCut {
    std::size_t end = 0;
    bool next_line = false;
};
CodeCut code_span_fit(std::string_view text, float free, float full,
                      const std::function<float(std::string_view)>& width);

// The fill and text colour of a mention pill: a role's colour faint (strong
// while hovered), else the accent faint, opaque while hovered.
struct PillLook {
    ondrel::Color32 fill;
    ondrel::Color32 text;
};
PillLook mention_pill_look(const ui::Palette& palette, std::optional<ondrel::Color32> colour, bool hot);

// Draws the spans from `origin`, `width` wide; returns the height used.
// `heading` draws every text span bold; `key` tells this line's widgets apart.
float inline_spans(const std::vector<markdown::Inline>& spans, const ui::Palette& palette, const MarkupStyle& style,
                   ImVec2 origin, float width, bool heading, InlineContext* inline_ctx, std::uint64_t key);

}  // namespace kestrava::content
