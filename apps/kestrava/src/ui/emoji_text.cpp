/*
 * Splits a line into emoji sequences and single characters, then paints, measures or truncates it
 * from that one list of pieces. Because these paths share `pieces`, they agree on where an emoji
 * begins and ends and on which characters are dropped or replaced. Painting collects characters
 * into runs and puts an image, or a font glyph until the image is ready, between them. The only
 * state kept here is the installed image resolver; fonts and images come from elsewhere.
 */
#include "ui/emoji_text.hpp"

#include <atomic>

#include <fmt/format.h>

#include <vector>

#include "text_render/text/emoji.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/image_loader.hpp"
#include "util/utf8.hpp"

namespace kestrava::ui {

namespace {

constexpr float kEmojiScale = 1.15f;

// One step of the walk: an emoji sequence, or one character of a text run.
struct Piece {
    std::size_t begin = 0;  // bytes
    std::size_t end = 0;
    bool emoji = false;
    std::string run_text;  // what the character contributes to a run ("" when dropped)
};

// Decodes the text to code points with their byte offsets, then groups them. The pieces cover the
// text without gaps: "a" followed by U+1F44D has offsets {0, 1, 5} and gives [0, 1) as a character
// and [1, 5) as an emoji.
std::vector<Piece> pieces(std::string_view text) {
    std::vector<char32_t> cps;
    std::vector<std::size_t> offsets;
    for (std::size_t at = 0; at < text.size();) {
        offsets.push_back(at);
        cps.push_back(util::utf8_next(text, at));
    }
    // One entry past the last character, so that the end of the final piece can be looked up like
    // the others.
    offsets.push_back(text.size());
    std::vector<Piece> out;
    for (std::size_t i = 0; i < cps.size();) {
        if (const auto len = ondrel::emoji::emoji_len(cps, i)) {
            out.push_back({offsets[i], offsets[i + *len], true, {}});
            i += *len;
            continue;
        }
        Piece p{offsets[i], offsets[i + 1], false, {}};
        const char32_t c = cps[i];
        // A joiner or variation selector on its own still yields a piece, with an empty run text.
        // It takes no width and is not drawn, yet its bytes stay counted for truncation.
        if (c == 0x200D || c == 0xFE0E || c == 0xFE0F) {
            // dropped outside a sequence
        } else if (c == 0x30FB || c == 0xFF65) {
            // Katakana middle dots are drawn and measured as a spaced "·". Only the run text
            // changes; the byte range still points at the original character, which truncation
            // returns.
            p.run_text = " \u00B7 ";
        } else {
            p.run_text = std::string(text.substr(offsets[i], offsets[i + 1] - offsets[i]));
        }
        out.push_back(std::move(p));
        ++i;
    }
    return out;
}

// Must equal the step in `paint_text_with_emoji`: the image's side and one point on either side of
// it. At size 20 that is 23 + 2 = 25.
float emoji_advance(const FontId& font) { return kEmojiScale * font.size + 2.0f; }

float run_advance(ondrel::text::fonts::FontsAndCache& f, const FontId& font, std::string_view run) {
    float width = 0.0f;
    auto& face = f.fonts.font(font);
    for (std::size_t at = 0; at < run.size();) width += face.glyph_info(util::utf8_next(run, at)).second.advance_width;
    return width;
}

}  // namespace

namespace {
std::atomic<EmojiImageResolver> installed_resolver{nullptr};
}  // namespace

void set_emoji_image_resolver(EmojiImageResolver resolver) { installed_resolver = resolver; }

std::string emoji_image_uri(std::string_view sequence) {
    // Loaded once into a local, so the null test and the call see the same pointer even if another
    // thread swaps the resolver in between.
    if (const EmojiImageResolver resolver = installed_resolver) return resolver(sequence);
    // For U+1F44D U+1F3FD this builds "emoji:1f44d-1f3fd".
    std::string out = "emoji:";
    bool first = true;
    for (std::size_t at = 0; at < sequence.size();) {
        const char32_t c = util::utf8_next(sequence, at);
        out += fmt::format("{}{:x}", first ? "" : "-", static_cast<std::uint32_t>(c));
        first = false;
    }
    return out;
}

void paint_emoji(ImDrawList& list, std::string_view sequence, ImVec2 min, ImVec2 max, float glyph_size, Color32 color) {
    const ImageResult image = load_image(emoji_image_uri(sequence), {max.x - min.x, max.y - min.y});
    if (image.state == ImageState::ready) {
        paint_texture(list, image, min, max);
        return;
    }
    // Variation selectors have no glyph of their own: drawn, they would be boxes.
    std::string glyph(sequence);
    // These are the UTF-8 bytes of U+FE0E and U+FE0F. After an erase the search resumes at the
    // same position, since the following bytes have moved down to it.
    for (const std::string_view selector : {"\xEF\xB8\x8E", "\xEF\xB8\x8F"})
        for (auto at = glyph.find(selector); at != std::string::npos; at = glyph.find(selector, at))
            glyph.erase(at, selector.size());
    paint_text(list, {(min.x + max.x) / 2, (min.y + max.y) / 2}, Align2::center_center(), std::move(glyph),
               default_font(glyph_size), color);
}

ImVec4 paint_text_with_emoji(ImDrawList& list, std::string_view text, const FontId& font, Color32 color, float x,
                             float centre_y) {
    const float half = 0.5f * kEmojiScale * font.size;
    float cursor = x, right = x;
    std::string run;
    // Paints the characters gathered so far and moves the cursor to the right edge the painter
    // reports. It has to run before each emoji and once after the loop, or text would be misplaced
    // or lost. The run is cleared because moving from it leaves its content unspecified.
    const auto flush = [&] {
        if (run.empty()) return;
        const ImVec4 r = paint_text(list, {cursor, centre_y}, Align2::left_center(), std::move(run), font, color);
        run.clear();
        cursor = right = r.z;
    };
    const ImVec4 clip = list._ClipRectStack.back();
    for (const Piece& p : pieces(text)) {
        if (!p.emoji) {
            run += p.run_text;
            continue;
        }
        flush();
        const ImVec2 min{cursor + 1.0f, centre_y - half}, max{cursor + 1.0f + 2.0f * half, centre_y + half};
        // An emoji that is not wholly inside the clip rectangle is left out instead of being cut,
        // but the cursor still advances, so what follows keeps its place.
        const bool inside = min.x >= clip.x && min.y >= clip.y && max.x <= clip.z && max.y <= clip.w;
        if (inside) paint_emoji(list, text.substr(p.begin, p.end - p.begin), min, max, font.size, color);
        cursor = right = max.x + 1.0f;
    }
    flush();
    // The height is that of an emoji even for plain text, and an empty text gives a rectangle of
    // no width at x.
    return {x, centre_y - half, right, centre_y + half};
}

float text_with_emoji_width(ondrel::text::fonts::Fonts& fonts, std::string_view text, const FontId& font) {
    return text_with_emoji_width(fonts, text, font, emoji_advance(font));
}

float text_with_emoji_width(ondrel::text::fonts::Fonts& fonts, std::string_view text, const FontId& font,
                            float emoji_width) {
    return fonts.with_lock([&](ondrel::text::fonts::FontsAndCache& f) {
        float width = 0.0f;
        for (const Piece& p : pieces(text)) width += p.emoji ? emoji_width : run_advance(f, font, p.run_text);
        return width;
    });
}

std::string truncate_to_width(ondrel::text::fonts::Fonts& fonts, std::string_view text, const FontId& font,
                              float max_width) {
    const auto all = pieces(text);
    std::vector<std::pair<std::size_t, float>> steps;  // (bytes reached, width so far)
    const float ellipsis = fonts.with_lock([&](ondrel::text::fonts::FontsAndCache& f) {
        float width = 0.0f;
        for (const Piece& p : all) {
            width += p.emoji ? emoji_advance(font) : run_advance(f, font, p.run_text);
            steps.emplace_back(p.end, width);
        }
        return run_advance(f, font, "\u2026");
    });
    const float total = steps.empty() ? 0.0f : steps.back().second;
    if (max_width + 0.5f >= total) return std::string(text);
    std::size_t keep = 0;
    // Keeps whole pieces while the "…" still fits behind them. With widths so far of 10, 20, 30,
    // 40, an ellipsis of 8 and a limit of 30, 20 + 8 fits and 30 + 8 does not, so two pieces stay.
    // If not even the first fits, the result is "…" alone.
    for (const auto& [end, width] : steps) {
        if (width + ellipsis > max_width) break;
        keep = end;
    }
    return std::string(text.substr(0, keep)) + "\u2026";
}

std::string truncate_to_width(std::string_view text, const FontId& font, float max_width) {
    return truncate_to_width(context().fonts(), text, font, max_width);
}

}  // namespace kestrava::ui
