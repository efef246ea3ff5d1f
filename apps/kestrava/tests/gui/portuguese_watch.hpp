#pragma once
// Watching a window run in a language for English: the keys the catalogue
// was asked for that the language does not translate (noted by i18n), and
// catalogue keys that reached the painter without being translated (reported
// by the text painter). Keys that read the same in the language have an entry
// equal to the key, so neither notes them.

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "i18n/catalogue.hpp"
#include "i18n/i18n.hpp"
#include "i18n/untranslated.hpp"
#include "ui/drawn_text.hpp"
#include "util/utf8.hpp"

namespace window_test {

class LanguageWatch {
public:
    explicit LanguageWatch(std::string code) {
        english();  // what a watch before this one left
        watched() = std::move(code);
        kestrava::i18n::set_untranslated_observer(&LanguageWatch::note_missing);
        kestrava::ui::set_drawn_untranslated_reporter(&LanguageWatch::note_drawn);
    }
    ~LanguageWatch() {
        kestrava::i18n::set_untranslated_observer(nullptr);
        kestrava::ui::set_drawn_untranslated_reporter(nullptr);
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
        for (const auto& text : seen().drawn)
            if (!demo_world_name(text)) out += "drawn untranslated: \"" + text + "\"\n";
        seen().missing.clear();
        seen().drawn.clear();
        return out;
    }

private:
    struct Seen {
        std::mutex mutex;
        std::set<std::string> missing, drawn;
    };
    static Seen& seen() {
        static Seen instance;
        return instance;
    }
    static std::string& watched() {
        static std::string code;
        return code;
    }
    static void note_missing(std::string_view key) {
        std::lock_guard lock(seen().mutex);
        seen().missing.emplace(key);
    }
    static void note_drawn(std::string_view text) {
        std::lock_guard lock(seen().mutex);
        seen().drawn.emplace(text);
    }
    // A text without a letter ("04:45", a time a drop-down passes on) reads the same everywhere.
    static bool has_letters(std::string_view text) {
        return std::ranges::any_of(text, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    }
    // Names in the demo's world that are also keys: its server's category and
    // a bot's button, shown as their owners wrote them.
    static bool demo_world_name(std::string_view text) { return text == "Text Channels" || text == "Refresh"; }
    // Some widgets pass a text they were given already translated through the
    // catalogue again: such a text is a stored translation of the language or
    // made from one (it has a letter outside ASCII), not an English key.
    static bool already_translated(const std::string& text) {
        static std::map<std::string, std::set<std::string>> by_language;
        auto& translations = by_language[watched()];
        if (translations.empty())
            if (const auto language = kestrava::i18n::resolve_language(watched())) {
                const auto& table = kestrava::i18n::builtin_catalogue().load_table(*language);
                for (std::size_t i = 0; i < table.count; ++i) translations.emplace(table.string(i));
            }
        return translations.contains(text) || has_letter_outside_ascii(text);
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
