/*
 * Lays out parsed message text from top to bottom, one markdown block at a time, and paints the
 * decorations around it. Code blocks go through the highlighter into a framed galley. Other lines
 * get their size, colour and indent here, are handed to the inline span code at a fixed screen
 * position, and then have their space reserved in the layout. Quote bars and list markers are
 * painted last, into the rectangle that was reserved. The "(edited)" marker travels through the
 * inline context's pending flag, which is held back until the last line.
 */
#include "content/markup_text.hpp"

#include <utility>

#include "content/inline_spans.hpp"
#include "content/invite_mask.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/response.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::content {
namespace {

using ondrel::Color32;
using TextFormat = ondrel::text::text_layout_types::TextFormat;

constexpr float kCodeSize = 14;
constexpr float kCodeLineHeight = 18;
constexpr float kCodeBoxMargin = 7;
constexpr float kCodeRounding = 4;
constexpr Color32 kCodeFill{16, 18, 30, 32};
constexpr Color32 kCodeBorder{32, 30, 29, 51};
constexpr Color32 kQuoteBar = Color32::from_rgb(108, 108, 118);

// Whether each block opens and closes its run of quote lines.
struct QuoteRun {
    bool starts = false;
    bool ends = false;
};

bool is_quote(const markdown::Block& block) {
    const auto* line = std::get_if<markdown::Block::Line>(&block.value);
    return line && line->kind.tag == markdown::LineKind::Tag::quote;
}

// The flags matter for quote blocks only. For quote, quote, paragraph the two quotes get {starts,
// no end} and {no start, ends}; a lone quote gets both.
std::vector<QuoteRun> quote_runs(const std::vector<markdown::Block>& blocks) {
    std::vector<QuoteRun> runs(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        runs[i] = {i == 0 || !is_quote(blocks[i - 1]), i + 1 == blocks.size() || !is_quote(blocks[i + 1])};
    return runs;
}

// A list item's marker in its cell: the number right-aligned, or the bullet
// of its indentation (a dot, a ring, a square).
void list_marker(ImDrawList& list, const markdown::LineKind& kind, ImVec2 min, ImVec2 max, float size, Color32 color) {
    if (kind.tag == markdown::LineKind::Tag::numbered) {
        ui::paint_text(list, {max.x - 6, min.y + 1}, ui::Align2{2, 0}, std::to_string(kind.number) + ".",
                       ui::default_font(size), color);
        return;
    }
    // The bullet's centre sits 13 left of the text, which is 3 from the cell's left edge at level
    // 0, where the cell is 16 wide.
    const ImVec2 c{max.x - 13, (min.y + max.y) / 2};
    const ImU32 col = ui::imgui(color);
    switch (kind.level) {
        case 0: list.AddCircleFilled(c, 2.6f, col); break;
        case 1: list.AddCircle(c, 2.3f, col, 0, 1.0f); break;
        default: list.AddRectFilled({c.x - 2.3f, c.y - 2.3f}, {c.x + 2.3f, c.y + 2.3f}, col); break;
    }
}

}  // namespace

// Several token classes share a colour, and constants share index 0 with unhighlighted code. The
// result indexes `palette.code`, so it must stay within the theme's twelve entries.
std::size_t code_color_index(highlight::TokenClass token) {
    using T = highlight::TokenClass;
    switch (token) {
        case T::constant: return 0;
        case T::keyword:
        case T::tag: return 1;
        case T::type:
        case T::builtin: return 2;
        case T::function: return 3;
        case T::key: return 4;
        case T::meta: return 5;
        case T::number: return 6;
        case T::string: return 7;
        case T::comment: return 9;
        case T::added: return 10;
        case T::removed: return 11;
    }
    // Reached only by a value outside the listed classes.
    return 1;
}

ui::Response code_block(const ui::Palette& palette, std::string_view lang, std::string_view code, float width) {
    // At most nine tenths of the column and half the screen.
    const float screen = ImGui::GetIO().DisplaySize.x;
    const float available = width - 2 * kCodeBoxMargin;
    // With a width of 414, `available` is 400 and the limit is 0.9 * 416 - 16 = 358.4, unless half
    // the screen is less. An unknown screen size (0) sets no limit of its own, and the floor of 1
    // keeps the wrap width positive in very narrow columns.
    const float content =
        std::max(std::min(0.9f * (available + 16), screen > 0 ? 0.5f * screen : available + 16) - 16, 1.0f);
    const ui::FontId font{kCodeSize, ui::FontFamily::monospace()};
    const auto format = [&](std::size_t index) {
        TextFormat f = TextFormat::simple(font, palette.code[index]);
        f.line_height = kCodeLineHeight;
        return f;
    };
    ui::LayoutJob job;
    job.wrap.max_width = content;
    std::size_t at = 0;
    // Fills the gap between the last highlighted span and `end` with plain text. `at` is the first
    // byte not yet appended, so an empty gap adds nothing and no byte is lost between spans.
    const auto plain = [&](std::size_t end) {
        if (end > at) job.append(code.substr(at, end - at), 0, format(0));
        at = std::max(at, end);
    };
    for (const auto& span : highlight::highlight(lang, code)) {
        plain(span.start);
        job.append(code.substr(span.start, span.end - span.start), 0, format(code_color_index(span.token)));
        at = span.end;
    }
    // The code after the last span; without any spans this is the whole block.
    plain(code.size());
    // A space gives an empty block the height of one line, so its frame still shows.
    if (job.text.empty()) job.append(" ", 0, format(0));
    const auto galley = ui::layout_job(std::move(job));
    const ImVec2 text = ui::galley_size(*galley);
    const ui::Response r =
        ui::allocate({content + 2 * kCodeBoxMargin, text.y + 2 * kCodeBoxMargin}, ui::Sense::hover);
    // The space is reserved by now, so skipping the painting out of view leaves the layout
    // unchanged.
    if (!r.visible) return r;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(kCodeFill), kCodeRounding);
    list.AddRect(r.min, r.max, ui::imgui(kCodeBorder), kCodeRounding);
    ui::paint_galley(list, {r.min.x + kCodeBoxMargin, r.min.y + kCodeBoxMargin}, galley);
    return r;
}

void markup_text(std::string_view text, const ui::Palette& palette, const MarkupStyle& style, float width,
                 InlineContext* inline_ctx) {
    // Keyed by the caller's text, which masking would replace with a copy.
    const auto text_key = reinterpret_cast<std::uintptr_t>(text.data());
    // Declared outside the branch because `text` points into it for the rest of the function.
    std::string masked;
    if (prefs::HIDE_INVITE_LINKS.load(std::memory_order_relaxed)) {
        masked = mask_invite_codes(text);
        text = masked;
    }
    const auto blocks = markdown::parse(text);
    // The flag is taken down so that earlier lines do not draw the marker; it goes up again just
    // before the last line, or after the loop.
    const bool pending = inline_ctx && std::exchange(inline_ctx->edited_marker_pending, false);
    const auto* last_line = blocks.empty() ? nullptr : std::get_if<markdown::Block::Line>(&blocks.back().value);
    const bool ends_in_text = pending && last_line && !last_line->spans.empty();
    const auto runs = quote_runs(blocks);
    // Without a message, the address of the caller's text tells one text from another, so that
    // buffer should stay in place between frames for the keys to hold.
    const std::uint64_t message_key = inline_ctx ? inline_ctx->message.id.value : text_key;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        const auto& block = blocks[index];
        if (const auto* code = std::get_if<markdown::Block::Code>(&block.value)) {
            ImGui::Dummy({0, 5});
            code_block(palette, code->lang, code->code, width);
            continue;
        }
        const auto& line = std::get<markdown::Block::Line>(block.value);
        if (line.spans.empty()) {
            // A blank line still takes up height: the style's line height, or 1.15 times the text
            // size, rounded (16 gives 18).
            ImGui::Dummy({0, style.line_height.value_or(std::round(style.size * 1.15f))});
            continue;
        }
        using Tag = markdown::LineKind::Tag;
        const bool heading = line.kind.tag == Tag::heading;
        MarkupStyle line_style = style;
        if (heading) {
            const int level = line.kind.level;
            // The space above a heading: 8 for the first block and for level 1, 6 for level 2, 9
            // for deeper levels.
            ImGui::Dummy({0, index == 0 || level == 1 ? 8.0f : level == 2 ? 6.0f : 9.0f});
            line_style.size = level == 1 ? 24.0f : level == 2 ? 20.0f : prefs::CHAT_FONT_SIZE.load();
            line_style.line_height.reset();
            if (!style.keep_color) line_style.color = palette.header_primary;
        } else if (line.kind.tag == Tag::subtext) {
            line_style.size = 14;
            line_style.line_height.reset();
            if (!style.keep_color) line_style.color = palette.text_muted;
        }
        const bool quote = line.kind.tag == Tag::quote;
        const bool list_item = line.kind.tag == Tag::bullet || line.kind.tag == Tag::numbered;
        // Explicit line heights hold for paragraphs, quotes and list items only.
        const bool use_line_height = style.line_height && !heading && line.kind.tag != Tag::subtext;
        // At size 16 without an explicit line height a cell is 22 high. List markers are centred
        // in this height, not in the whole item, so they stay beside the first line when an item
        // wraps.
        const float cell_height = use_line_height ? *style.line_height : line_style.size + 6;
        float indent = 0;
        if (quote) indent = 16;
        // Level 0 indents by 16 and level 1 by 32; the marker is painted inside that indent.
        if (list_item) indent = 16.0f * (line.kind.level + 1);
        // Consecutive quote lines touch, so that their bars read as one.
        if (quote && !runs[index].starts) ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y);
        if (ends_in_text && index + 1 == blocks.size()) inline_ctx->edited_marker_pending = true;
        const ImVec2 top = ImGui::GetCursorScreenPos();
        // The spans are placed at an explicit position and report their height, which the
        // allocation below needs; `top` must therefore be read before it. The last argument
        // differs from line to line within one message.
        const float height = inline_spans(line.spans, palette, line_style, {top.x + indent, top.y},
                                          std::max(width - indent, 1.0f), heading, inline_ctx,
                                          message_key * 31 + index);
        const ui::Response r = ui::allocate({width, std::max(height, list_item ? cell_height : 1.0f)}, ui::Sense::hover);
        if (heading) ImGui::Dummy({0, 6});
        if (list_item) ImGui::Dummy({0, use_line_height ? 4.0f : 1.0f});
        // The spacing above comes before this test, so lines out of view take the same height as
        // visible ones.
        if (!r.visible) continue;
        ImDrawList& list = *ImGui::GetWindowDrawList();
        if (quote) {
            // A single quote line is rounded at both ends, a middle line at neither. ImGui reads
            // zero corner flags as all corners, hence the explicit "none" below.
            const ImDrawFlags corners = (runs[index].starts ? ImDrawFlags_RoundCornersTop : 0) |
                                        (runs[index].ends ? ImDrawFlags_RoundCornersBottom : 0);
            list.AddRectFilled(r.min, {r.min.x + 4, r.max.y}, ui::imgui(kQuoteBar), corners ? 2.0f : 0.0f,
                               corners ? corners : ImDrawFlags_RoundCornersNone);
        }
        if (list_item)
            list_marker(list, line.kind, r.min, {r.min.x + indent, r.min.y + cell_height}, line_style.size,
                        line_style.color);
    }
    // Not drawn at the end of a line: the caller draws it.
    if (pending && !ends_in_text) inline_ctx->edited_marker_pending = true;
}

}  // namespace kestrava::content
