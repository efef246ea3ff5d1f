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
constexpr float kCodeBlockPadding = 8;
constexpr float kCodeRounding = 4;

}  // namespace

std::optional<Color32> token_color(highlight::TokenClass token, bool light) {
    using T = highlight::TokenClass;
    const auto pick = [light](Color32 dark_theme, Color32 light_theme) { return light ? light_theme : dark_theme; };
    switch (token) {
        case T::keyword: return pick(Color32::from_rgb(0xc6, 0x78, 0xdd), Color32::from_rgb(0xa6, 0x26, 0xa4));
        case T::type: return pick(Color32::from_rgb(0xe5, 0xc0, 0x7b), Color32::from_rgb(0xc1, 0x84, 0x01));
        case T::builtin: return pick(Color32::from_rgb(0x56, 0xb6, 0xc2), Color32::from_rgb(0x01, 0x84, 0xbc));
        case T::function: return pick(Color32::from_rgb(0x61, 0xaf, 0xef), Color32::from_rgb(0x40, 0x78, 0xf2));
        case T::constant:
        case T::number: return pick(Color32::from_rgb(0xd1, 0x9a, 0x66), Color32::from_rgb(0x98, 0x68, 0x01));
        case T::key:
        case T::tag: return pick(Color32::from_rgb(0xe0, 0x6c, 0x75), Color32::from_rgb(0xe4, 0x56, 0x49));
        case T::meta: return pick(Color32::from_rgb(0xab, 0xb2, 0xbf), Color32::from_rgb(0x69, 0x6c, 0x77));
        case T::string:
        case T::added: return pick(Color32::from_rgb(0x98, 0xc3, 0x79), Color32::from_rgb(0x50, 0xa1, 0x4f));
        case T::comment: return pick(Color32::from_rgb(0x7f, 0x84, 0x8e), Color32::from_rgb(0xa0, 0xa1, 0xa7));
        case T::removed: return pick(Color32::from_rgb(0xe0, 0x6c, 0x75), Color32::from_rgb(0xe4, 0x56, 0x49));
    }
    return std::nullopt;
}

ui::Response code_block(const ui::Palette& palette, std::string_view lang, std::string_view code, float width) {
    const ui::FontId font{kCodeSize, ui::FontFamily::monospace()};
    ui::LayoutJob job;
    job.wrap.max_width = std::max(width - 2 * kCodeBlockPadding, 1.0f);
    std::size_t at = 0;
    const auto plain = [&](std::size_t end) {
        if (end > at) job.append(code.substr(at, end - at), 0, TextFormat::simple(font, palette.text_normal));
        at = std::max(at, end);
    };
    for (const auto& span : highlight::highlight(lang, code)) {
        plain(span.start);
        const Color32 color = token_color(span.token, palette.light).value_or(palette.text_normal);
        job.append(code.substr(span.start, span.end - span.start), 0, TextFormat::simple(font, color));
        at = span.end;
    }
    plain(code.size());
    if (job.text.empty()) job.append(" ", 0, TextFormat::simple(font, palette.text_normal));
    const auto galley = ui::layout_job(std::move(job));
    const ImVec2 text = ui::galley_size(*galley);
    const ui::Response r = ui::allocate({width, text.y + 2 * kCodeBlockPadding}, ui::Sense::hover);
    if (!r.visible) return r;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(palette.light ? Color32::from_rgb(0xf2, 0xf3, 0xf5)
                                                             : Color32::from_rgb(0x2b, 0x2d, 0x31)),
                       kCodeRounding);
    list.AddRect(r.min, r.max, ui::imgui(palette.border), kCodeRounding);
    ui::paint_galley(list, {r.min.x + kCodeBlockPadding, r.min.y + kCodeBlockPadding}, galley);
    return r;
}

void markup_text(std::string_view text, const ui::Palette& palette, const MarkupStyle& style, float width,
                 InlineContext* inline_ctx) {
    // Keyed by the caller's text, which masking would replace with a copy.
    const auto text_key = reinterpret_cast<std::uintptr_t>(text.data());
    std::string masked;
    if (prefs::HIDE_INVITE_LINKS.load(std::memory_order_relaxed)) {
        masked = mask_invite_codes(text);
        text = masked;
    }
    const auto blocks = markdown::parse(text);
    const bool pending = inline_ctx && std::exchange(inline_ctx->edited_marker_pending, false);
    const auto* last_line = blocks.empty() ? nullptr : std::get_if<markdown::Block::Line>(&blocks.back().value);
    const bool ends_in_text = pending && last_line && !last_line->spans.empty();
    const float base_line = style.line_height.value_or(std::round(style.size * 1.375f));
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
            ImGui::Dummy({0, style.line_height.value_or(std::round(style.size * 1.15f))});
            continue;
        }
        using Tag = markdown::LineKind::Tag;
        const bool heading = line.kind.tag == Tag::heading;
        MarkupStyle line_style = style;
        if (heading) {
            const int level = line.kind.level;
            ImGui::Dummy({0, index == 0 || level == 1 ? 8.0f : level == 2 ? 6.0f : 9.0f});
            line_style.size = level == 1 ? 24.0f : level == 2 ? 20.0f : (inline_ctx ? inline_ctx->chat_font_size : style.size);
            line_style.line_height.reset();
            if (!style.keep_color) line_style.color = palette.header_primary;
        } else if (line.kind.tag == Tag::subtext) {
            line_style.size = 14;
            line_style.line_height.reset();
            if (!style.keep_color) line_style.color = palette.text_muted;
        }
        float indent = 0;
        std::string marker;
        switch (line.kind.tag) {
            case Tag::quote: indent = 16; break;
            case Tag::bullet: indent = 16.0f * (line.kind.level + 1); marker = "•"; break;
            case Tag::numbered:
                indent = 16.0f * (line.kind.level + 1);
                marker = std::to_string(line.kind.number) + ".";
                break;
            default: break;
        }
        if (ends_in_text && index + 1 == blocks.size()) inline_ctx->edited_marker_pending = true;
        const ImVec2 top = ImGui::GetCursorScreenPos();
        const float height = inline_spans(line.spans, palette, line_style, {top.x + indent, top.y},
                                          std::max(width - indent, 1.0f), heading, inline_ctx,
                                          message_key * 31 + index);
        const ui::Response r = ui::allocate({width, std::max(height, 1.0f)}, ui::Sense::hover);
        if (heading) ImGui::Dummy({0, 6});
        if (!r.visible) continue;
        ImDrawList& list = *ImGui::GetWindowDrawList();
        if (line.kind.tag == Tag::quote)
            list.AddRectFilled(r.min, {r.min.x + 4, r.max.y}, ui::imgui(Color32::from_rgb(108, 108, 118)), 2);
        if (!marker.empty())
            ui::paint_text(list, {r.min.x + indent - 6, r.min.y + (base_line - line_style.size * 1.2f) / 2}, {2, 0},
                           marker, ui::default_font(line_style.size), line_style.color);
    }
    // Not drawn at the end of a line: the caller draws it.
    if (pending && !ends_in_text) inline_ctx->edited_marker_pending = true;
}

}  // namespace kestrava::content
