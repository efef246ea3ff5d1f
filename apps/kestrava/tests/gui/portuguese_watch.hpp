#pragma once
// Watching a window run in a language for English: the keys the catalogue
// was asked for that the language does not translate (noted by i18n), and
// catalogue keys that reached the painter without being translated (reported
// by the text painter). Keys that read the same in the language have an entry
// equal to the key, so neither notes them. It also watches the drawn galleys
// for broken text: a replacement glyph where the text has another character
// (a font of the window without the character: check_fonts), capitals
// made by ASCII's rule alone and dates in English words. It takes the galley
// observer for its life.

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui/imgui.h>

#include "i18n/catalogue.hpp"
#include "i18n/i18n.hpp"
#include "i18n/untranslated.hpp"
#include "ui/drawn_text.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/text.hpp"
#include "util/utf8.hpp"
#include "window/window.hpp"
#include "drawn_faults.hpp"

namespace window_test {

class LanguageWatch {
public:
    explicit LanguageWatch(std::string code) {
        english();  // what a watch before this one left
        {
            std::lock_guard lock(seen().mutex);
            seen().places.clear();
        }
        watched() = std::move(code);
        kestrava::i18n::set_untranslated_observer(&LanguageWatch::note_missing);
        kestrava::ui::set_drawn_untranslated_reporter(&LanguageWatch::note_drawn);
        kestrava::ui::set_drawn_galley_observer(&LanguageWatch::note_galley);
    }
    ~LanguageWatch() {
        kestrava::i18n::set_untranslated_observer(nullptr);
        kestrava::ui::set_drawn_untranslated_reporter(nullptr);
        kestrava::ui::set_drawn_galley_observer(nullptr);
        kestrava::i18n::set_language("");
    }
    LanguageWatch(const LanguageWatch&) = delete;
    LanguageWatch& operator=(const LanguageWatch&) = delete;

    // Watches another language from now on (what was noted stays until english()).
    static void watch(std::string code) {
        std::lock_guard lock(seen().mutex);
        watched() = std::move(code);
    }

    // What was noted since the last call, one a line, each with how it was found.
    static std::string english() {
        std::lock_guard lock(seen().mutex);
        std::string out;
        for (const auto& key : seen().missing)
            if (has_letters(key) && !already_translated(key)) out += "no " + watched() + " translation: \"" + key + "\"\n";
        // A key drawn as it stands may be the language's own word for another key ("Profile", German for "Profiles").
        for (const auto& text : seen().drawn)
            if (!demo_world_name(text) && !watched_translations().contains(text))
                out += "drawn untranslated: \"" + text + "\"\n";
        for (const auto& fault : seen().broken) out += fault + "\n";
        seen().missing.clear();
        seen().drawn.clear();
        seen().broken.clear();
        return out;
    }

    // Notes the characters drawn since the last call that no face of their
    // font has, which the painter drew as its replacement glyph. Called from
    // the window's loop, outside its drawing.
    static void check_fonts(kestrava::window::Window& window) {
        std::lock_guard lock(seen().mutex);
        kestrava::ui::ContextScope scope(window.widgets());
        kestrava::ui::context().fonts().with_lock([](ondrel::text::fonts::FontsAndCache& fonts) {
            for (const auto& [font_id, characters] : seen().characters) {
                auto& font = fonts.fonts.font(font_id);
                for (const auto& [c, text] : characters)
                    if (!font.face_with_glyph(c)) {
                        std::string glyph;
                        util::utf8_append(glyph, c);
                        seen().broken.insert("no glyph for \"" + glyph + "\" in its font: \"" + text + "\"");
                    }
            }
        });
        seen().characters.clear();
    }

    // Where `text` is drawn from now on, as a person reads it: the placed
    // box (left, top, right, bottom) of its last drawing, none before one.
    static void watch_place(std::string text) {
        std::lock_guard lock(seen().mutex);
        seen().places.insert_or_assign(std::move(text), std::nullopt);
    }
    static std::optional<ImVec4> place_of(const std::string& text) {
        std::lock_guard lock(seen().mutex);
        const auto found = seen().places.find(text);
        return found == seen().places.end() ? std::nullopt : found->second;
    }

    // The stored translations of the watched language (each text the window may show whole in it).
    static const std::set<std::string>& watched_translations() {
        static std::map<std::string, std::set<std::string>> by_language;
        auto& translations = by_language[watched()];
        if (translations.empty())
            if (const auto language = kestrava::i18n::resolve_language(watched())) {
                const auto& table = kestrava::i18n::builtin_catalogue().load_table(*language);
                for (std::size_t i = 0; i < table.count; ++i) {
                    const std::string_view entry = table.string(i);
                    translations.emplace(entry);
                    // A counted entry holds a form per plural category; each is a translation.
                    for (const std::string_view category : {"zero", "one", "two", "few", "many", "other"})
                        if (const auto form = kestrava::i18n::plural_form(entry, category)) translations.emplace(*form);
                }
            }
        return translations;
    }

private:
    struct Seen {
        std::mutex mutex;
        std::set<std::string> missing, drawn, broken;
        std::map<std::string, std::optional<ImVec4>, std::less<>> places;  // the texts watched for their place
        // Each font's drawn characters, with a text that drew each.
        std::vector<std::pair<kestrava::ui::FontId, std::map<char32_t, std::string>>> characters;
    };
    static Seen& seen() {
        static Seen instance;
        return instance;
    }
    static std::string& watched() {
        static std::string code;
        return code;
    }
    // Only a lookup in the watched language: frames before a case chooses it
    // look up in the account's own.
    static void note_missing(std::string_view key) {
        std::lock_guard lock(seen().mutex);
        if (kestrava::i18n::current_language_code() == std::optional<std::string_view>(watched())) seen().missing.emplace(key);
    }
    static void note_drawn(std::string_view text) {
        std::lock_guard lock(seen().mutex);
        seen().drawn.emplace(text);
    }
    static void note_galley(const kestrava::ui::Galley& galley, float x, float y) {
        if (galley.job->sections.empty()) return;
        const std::string& text = galley.job->text;
        std::u32string glyphs;
        for (const auto& row : galley.rows)
            for (const auto& glyph : row.glyphs) glyphs.push_back(glyph.chr);
        std::lock_guard lock(seen().mutex);
        if (const auto place = seen().places.find(text); place != seen().places.end())
            place->second = ImVec4{x, y, x + galley.rect.width(), y + galley.rect.height()};
        if (drawn_with_replacements(text, glyphs)) seen().broken.insert("drawn with \"?\" for a character: \"" + text + "\"");
        if (const auto word = capitals_of_ascii_only(text); !word.empty())
            seen().broken.insert("capitals of ASCII only (\"" + word + "\"): \"" + text + "\"");
        if (const auto date = english_date(text); !date.empty() && !watched().starts_with("en"))
            seen().broken.insert("a date in English (\"" + date + "\"): \"" + text + "\"");
        auto& fonts = seen().characters;
        for (const auto& row : galley.rows)
            for (const auto& glyph : row.glyphs) {
                // Emoji pictures and spaces draw no glyph of the font.
                if (glyph.uv_rect.is_nothing() || glyph.chr <= U' ' || glyph.section_index >= galley.job->sections.size())
                    continue;
                const auto& font_id = galley.job->sections[glyph.section_index].format.font_id;
                auto at = std::ranges::find_if(fonts, [&](const auto& f) { return f.first == font_id; });
                if (at == fonts.end()) at = fonts.insert(fonts.end(), {font_id, {}});
                at->second.try_emplace(glyph.chr, text);
            }
    }
    // A text without a letter ("04:45", a time a drop-down passes on) reads the same everywhere.
    static bool has_letters(std::string_view text) {
        return std::ranges::any_of(text, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    }
    // Names in the demo's world that are also keys: its server's category and
    // a bot's button, shown as their owners wrote them.
    static bool demo_world_name(std::string_view text) { return text == "Text Channels" || text == "Refresh"; }
    // Some widgets pass a text they were given already translated through the
    // catalogue again: such a text is a stored translation of the language,
    // one with its placeholders filled, or made from one (it has a letter
    // outside ASCII), not an English key.
    static bool already_translated(const std::string& text) {
        const auto& translations = watched_translations();
        return translations.contains(text) || has_letter_outside_ascii(text) ||
               std::ranges::any_of(translations, [&](const std::string& t) { return filled_in(t, text); });
    }
    // `text` reads as `pattern` with each "{name}" of it filled ("Silenciar {name}", "Silenciar Crab Harbor").
    // A pattern of placeholders and little else ("{count}", "{a}: {b}") is not matched.
    static bool filled_in(std::string_view pattern, std::string_view text) {
        if (pattern.find('{') == std::string_view::npos) return false;
        std::size_t letters = 0, depth = 0;
        for (const char c : pattern) {
            depth += c == '{';
            depth -= c == '}' && depth > 0;
            letters += depth == 0 && c != '}' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        }
        if (letters < 3) return false;
        std::size_t at = 0;
        bool first = true;
        while (true) {
            const std::size_t open = pattern.find('{');
            const std::string_view piece = pattern.substr(0, open);
            if (open == std::string_view::npos) return text.size() - at >= piece.size() && text.ends_with(piece);
            const std::size_t found = first ? (text.starts_with(piece) ? 0 : std::string_view::npos) : text.find(piece, at);
            if (found == std::string_view::npos) return false;
            at = found + piece.size() + 1;  // a placeholder fills one character at least
            if (at > text.size()) return false;
            const std::size_t close = pattern.find('}', open);
            if (close == std::string_view::npos) return false;
            pattern.remove_prefix(close + 1);
            first = false;
        }
    }
    // A letter from À (U+00C0) up, punctuation, arrows and symbols ("…", "’", "→") aside.
    static bool has_letter_outside_ascii(std::string_view text) {
        for (std::size_t i = 0; i < text.size();) {
            const util::Utf8Char c = util::utf8_decode(text, i);
            if (c.valid && c.code_point >= 0xC0 && !(c.code_point >= 0x2000 && c.code_point <= 0x2BFF)) return true;
            i += c.length;
        }
        return false;
    }
};

// The Portuguese window's watch.
class PortugueseWatch : public LanguageWatch {
public:
    PortugueseWatch() : LanguageWatch("pt-BR") {}
};

}  // namespace window_test
