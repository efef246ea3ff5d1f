#pragma once
// Watching a window run in Brazilian Portuguese for English: the keys the
// catalogue was asked for that pt-BR does not translate (noted by i18n), and
// catalogue keys that reached the painter without being translated (reported
// by the text painter). Keys that read the same in Portuguese have a pt-BR
// entry equal to the key, so neither notes them.

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "i18n/catalogue.hpp"
#include "i18n/i18n.hpp"
#include "i18n/untranslated.hpp"
#include "ui/drawn_text.hpp"

namespace window_test {

class PortugueseWatch {
public:
    PortugueseWatch() {
        english();  // what a watch before this one left
        kestrava::i18n::set_untranslated_observer(&PortugueseWatch::note_missing);
        kestrava::ui::set_drawn_untranslated_reporter(&PortugueseWatch::note_drawn);
    }
    ~PortugueseWatch() {
        kestrava::i18n::set_untranslated_observer(nullptr);
        kestrava::ui::set_drawn_untranslated_reporter(nullptr);
        kestrava::i18n::set_language("");
    }
    PortugueseWatch(const PortugueseWatch&) = delete;
    PortugueseWatch& operator=(const PortugueseWatch&) = delete;

    // What was noted since the last call, one a line, each with how it was found.
    static std::string english() {
        std::lock_guard lock(seen().mutex);
        std::string out;
        for (const auto& key : seen().missing)
            if (has_letters(key) && !already_portuguese(key)) out += "no pt-BR translation: \"" + key + "\"\n";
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
    // catalogue again: such a text is a stored translation or made from one
    // (it has a Portuguese letter), not an English key.
    static bool already_portuguese(const std::string& text) {
        static const std::set<std::string> translations = [] {
            std::set<std::string> out;
            const auto& table =
                kestrava::i18n::builtin_catalogue().load_table(*kestrava::i18n::resolve_language("pt-BR"));
            for (std::size_t i = 0; i < table.count; ++i) out.emplace(table.string(i));
            return out;
        }();
        if (translations.contains(text)) return true;
        // À to ÿ (U+00C0 to U+00FF) are two-byte sequences starting 0xC3.
        return text.find('\xC3') != std::string::npos;
    }
};

}  // namespace window_test
