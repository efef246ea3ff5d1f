#pragma once
// Every interface text is written in English, which is also its key, and
// shown through tr or tr_args in the current interface language.

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "i18n/key.hpp"

namespace kestrava::i18n {

class Catalogue;

// One named value of tr_args, shown as text.
struct Arg {
    std::string_view name;
    std::string value;

    Arg(std::string_view n, std::string_view v) : name(n), value(v) {}
    Arg(std::string_view n, const char* v) : name(n), value(v) {}
    Arg(std::string_view n, const std::string& v) : name(n), value(v) {}
    template <std::integral T>
        requires(!std::same_as<T, char> && !std::same_as<T, bool>)
    Arg(std::string_view n, T v) : name(n), value(std::to_string(v)) {}
    Arg(std::string_view n, double v);
};

// The text to show for an English key; allocates nothing. Literal keys are
// hashed by the compiler; texts known only at run time are hashed here.
std::string_view tr(Key key);
std::string_view tr_runtime(std::string_view key);
template <RuntimeKey T>
std::string_view tr(const T& key) {
    return tr_runtime(std::string_view(key));
}
// A key "context\x04text" (gettext's separator) names a short text whose
// translation depends on where it is shown; untranslated it shows as the
// text after the separator. A key without the separator is an ordinary key.
inline constexpr char kContextSeparator = '\x04';
std::string_view tr_contextual(std::string_view key);
// Marks a literal as a key for the catalogue where it is stored in a table
// and translated later, where it is shown (with tr).
constexpr const char* marked(const char* key) { return key; }
// Marks a literal that reads the same in every language (a brand name, a
// glyph standing for a letter, a sample that is only measured), where it is
// shown without the catalogue.
constexpr const char* verbatim(const char* text) { return text; }
// The key translated (with the plural form for its count) and its placeholders filled.
std::string tr_args(std::string_view key, std::initializer_list<Arg> args);
std::string tr_args(std::string_view key, std::span<const Arg> args);
// A failure's words (a key, translated) and the reason the service or the
// system gave after them, joined as the language joins them.
std::string with_reason(std::string_view failure_key, std::string_view reason);

// The stored translation of a key in one language (the process catalogue).
std::optional<std::string_view> lookup(std::size_t language, std::string_view key);

// Chooses the interface language from a locale code; an unknown code means English keys.
void set_language(std::string_view code);
// The language index a locale code resolves to, if any.
std::optional<std::size_t> resolve_language(std::string_view code);
// The current language index, or kNoLanguage.
std::size_t current_language();
// The current language's code, none with English keys.
std::optional<std::string_view> current_language_code();

// The catalogue compiled into the program.
const Catalogue& builtin_catalogue();

// tr_args against a given catalogue and language (the process-wide form uses the current ones).
std::string translate_args(const Catalogue& catalogue, std::size_t language, std::string_view key,
                           std::span<const Arg> args);

// The cardinal plural category of a count for a language's base code ("ru", "pt" …).
std::string_view plural_category(std::string_view base, std::uint64_t n);
// Fills {name} placeholders of a template from the arguments.
std::string fill_placeholders(std::string_view pattern, std::span<const Arg> args);
// The count read from an argument's text ("1,234" → 1234, "2.0" → 2); none for fractions, negatives, text.
std::optional<std::uint64_t> read_count(std::string_view text);

}  // namespace kestrava::i18n
