#include "chat/composer_emoji_text.hpp"

#include <algorithm>
#include <charconv>

#include <unicode/uchar.h>

#include "persistence/prefs_globals.hpp"
#include "text_render/text/emoji.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_url.hpp"
#include "util/utf8.hpp"

namespace kestrava::chat {
namespace {

constexpr std::size_t kMarkupReach = 99;  // how far ">" may follow "<"
constexpr float kSlot = 22.0f;
constexpr float kImage = 20.0f;

bool name_character(char32_t c) {
    return c == '_' || c == '~' || u_isUAlphabetic(static_cast<UChar32>(c)) ||
           u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::string encode(std::span<const char32_t> chars) {
    std::string out;
    for (const char32_t c : chars) util::utf8_append(out, c);
    return out;
}

// The custom emoji markup "<…>" starting at `at`: its length and image address.
std::optional<ComposerEmojiToken> markup_at(std::span<const char32_t> chars, std::size_t at) {
    if (chars[at] != '<') return std::nullopt;
    std::size_t close = at + 1;
    while (close < chars.size() && close <= at + kMarkupReach && chars[close] != '>') ++close;
    if (close >= chars.size() || close > at + kMarkupReach) return std::nullopt;
    std::size_t i = at + 1;
    const bool animated = close - i >= 2 && chars[i] == 'a' && chars[i + 1] == ':';
    if (animated) i += 2;
    else if (i < close && chars[i] == ':') i += 1;
    else return std::nullopt;
    const std::size_t name_start = i;
    while (i < close && chars[i] != ':') {
        if (!name_character(chars[i])) return std::nullopt;
        ++i;
    }
    if (i == close || i == name_start) return std::nullopt;
    std::string id_text = encode(chars.subspan(i + 1, close - i - 1));
    if (id_text.empty() || id_text == "+" || id_text == "-") return std::nullopt;
    if (id_text.front() == '+') id_text.erase(0, 1);
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
    if (error != std::errc() || end != id_text.data() + id_text.size()) return std::nullopt;
    std::string key = ui::emoji_url(id, animated, 48);
    if (key.empty()) return std::nullopt;
    return ComposerEmojiToken{at, close - at + 1, std::move(key), {}};
}

std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> chars;
    for (std::size_t at = 0; at < text.size();) chars.push_back(util::utf8_next(text, at));
    return chars;
}

}  // namespace

std::vector<ComposerEmojiToken> find_emoji_tokens(std::string_view text) {
    const std::vector<char32_t> chars = code_points(text);
    std::vector<ComposerEmojiToken> tokens;
    for (std::size_t i = 0; i < chars.size();) {
        if (auto markup = markup_at(chars, i)) {
            i += markup->length;
            tokens.push_back(std::move(*markup));
        } else if (const auto length = ondrel::emoji::emoji_len(chars, i); length && *length > 0) {
            const std::string sequence = encode(std::span(chars).subspan(i, *length));
            tokens.push_back({i, *length, ui::emoji_image_uri(sequence), sequence});
            i += *length;
        } else {
            ++i;
        }
    }
    return tokens;
}

std::vector<ComposerEmojiToken> composer_emoji_tokens(std::string_view text) {
    if (prefs::LEGACY_CHAT_INPUT.load()) return {};
    return find_emoji_tokens(text);
}

std::optional<std::size_t> snap_caret(const std::vector<ComposerEmojiToken>& tokens, std::size_t caret,
                                      std::optional<std::size_t> previous) {
    for (const ComposerEmojiToken& token : tokens) {
        const std::size_t end = token.start + token.length;
        if (!(token.start < caret && caret < end)) continue;
        if (previous && *previous >= end) return token.start;
        if (previous && *previous <= token.start) return end;
        return caret - token.start < end - caret ? token.start : end;
    }
    return std::nullopt;
}

const ComposerEmojiToken* token_before(const std::vector<ComposerEmojiToken>& tokens, std::size_t caret) {
    for (const ComposerEmojiToken& token : tokens)
        if (token.length >= 2 && token.start < caret && caret <= token.start + token.length) return &token;
    return nullptr;
}

const ComposerEmojiToken* token_after(const std::vector<ComposerEmojiToken>& tokens, std::size_t caret) {
    for (const ComposerEmojiToken& token : tokens)
        if (token.length >= 2 && token.start <= caret && caret < token.start + token.length) return &token;
    return nullptr;
}

ui::GalleyPtr composer_layout(std::string_view text, const ui::FontId& font, ui::Color32 colour, float wrap_width) {
    ui::LayoutJob job;
    job.wrap.max_width = wrap_width;
    const auto normal = ondrel::text::text_layout_types::TextFormat::simple(font, colour);
    auto tiny = ondrel::text::text_layout_types::TextFormat::simple(ui::FontId{1.0f, font.family}, ui::Color32::transparent());
    tiny.line_height = ui::measure("M", font).y;
    std::size_t at_char = 0, at_byte = 0;
    const auto advance_to = [&](std::size_t target) {
        const std::size_t from = at_byte;
        for (; at_char < target && at_byte < text.size(); ++at_char) util::utf8_next(text, at_byte);
        return text.substr(from, at_byte - from);
    };
    for (const ComposerEmojiToken& token : composer_emoji_tokens(text)) {
        if (const std::string_view plain = advance_to(token.start); !plain.empty()) job.append(plain, 0, normal);
        job.append(advance_to(token.start + token.length), kSlot, tiny);
    }
    if (const std::string_view rest = advance_to(static_cast<std::size_t>(-1)); !rest.empty() || job.text.empty())
        job.append(rest, 0, normal);
    return ui::layout_job(std::move(job));
}

void paint_composer_emoji(ImDrawList& list, const ui::Galley& galley, ImVec2 galley_pos, std::string_view text,
                          ImVec4 clip, ui::Color32 colour, const std::function<ImVec2(std::size_t)>& offset) {
    const std::vector<ComposerEmojiToken> tokens = composer_emoji_tokens(text);
    if (tokens.empty()) return;
    struct Entry {
        float x, top, bottom;
    };
    std::vector<Entry> entries;
    for (const auto& row : galley.rows) {
        for (const auto& glyph : row.glyphs) entries.push_back({glyph.pos.x, row.rect.min.y, row.rect.max.y});
        if (row.ends_with_newline) entries.push_back({row.rect.max.x, row.rect.min.y, row.rect.max.y});
    }
    for (const ComposerEmojiToken& token : tokens) {
        if (token.start >= entries.size()) break;
        const Entry& entry = entries[token.start];
        const ImVec2 shift = offset ? offset(token.start) : ImVec2{0, 0};
        const ImVec2 min{galley_pos.x + entry.x - 21 + shift.x,
                         galley_pos.y + (entry.top + entry.bottom) / 2 - kImage / 2 + shift.y};
        const ImVec2 max{min.x + kImage, min.y + kImage};
        if (min.x < clip.x || min.y < clip.y || max.x > clip.z || max.y > clip.w) continue;
        if (!token.sequence.empty()) {
            ui::paint_emoji(list, token.sequence, min, max, kImage * 0.8f, colour);
            continue;
        }
        const ui::ImageResult image = ui::load_image(token.image_key, {kImage, kImage});
        if (image.state == ui::ImageState::ready) ui::paint_texture(list, image, min, max);
    }
}

}  // namespace kestrava::chat

#include "chat/composer_popups.hpp"
#include "ui/context.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::chat {

bool remove_token_on_key(std::string& text, ImGuiID field_id) {
    ui::TextEditState* field = ui::text_edit_state(field_id);
    if (!field || field->has_selection()) return false;
    const auto tokens = composer_emoji_tokens(text);
    const std::size_t caret = field->cursor();
    const ComposerEmojiToken* token = nullptr;
    if (const ComposerEmojiToken* before = token_before(tokens, caret); before && consume_key(ImGuiKey_Backspace))
        token = before;
    else if (const ComposerEmojiToken* after = token_after(tokens, caret); after && consume_key(ImGuiKey_Delete))
        token = after;
    if (!token) return false;
    const std::size_t from = ui::byte_offset(text, token->start);
    text.erase(from, ui::byte_offset(text, token->start + token->length) - from);
    field->set_cursor(token->start);
    return true;
}

std::optional<std::size_t> keep_caret_out_of_tokens(std::string_view text, ImGuiID field_id,
                                                    std::optional<std::size_t> previous) {
    ui::TextEditState* field = ui::text_edit_state(field_id);
    if (!field) return std::nullopt;
    if (const auto snapped = snap_caret(composer_emoji_tokens(text), field->cursor(), previous)) {
        if (field->has_selection()) field->select(field->anchor(), *snapped);
        else field->set_cursor(*snapped);
        // This frame painted the caret inside the token.
        ui::context().request_repaint();
    }
    return field->cursor();
}

}  // namespace kestrava::chat
