// The process-wide interface language and the lookups through it.
#include <atomic>
#include <cctype>

#include "i18n/catalogue.hpp"
#include "i18n/i18n.hpp"
#include "i18n/untranslated.hpp"
#include "util/log.hpp"

namespace kestrava::i18n {
namespace {

std::atomic<std::size_t> g_language{kNoLanguage};
std::atomic<UntranslatedObserver> g_untranslated{nullptr};

// A key shown as itself in a language that is not English.
void note_untranslated(std::size_t language, std::string_view key) {
    if (language == kNoLanguage) return;
    if (const auto observer = g_untranslated.load(std::memory_order_relaxed)) observer(key);
}

std::string_view shown(std::size_t language, std::string_view text, std::string_view key) {
    if (text.data() == key.data()) note_untranslated(language, key);
    return text;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<std::size_t> find_code(std::string_view code) {
    for (std::size_t i = 0; i < kLanguageCodes.size(); ++i)
        if (equal_ignoring_ascii_case(kLanguageCodes[i], code)) return i;
    return std::nullopt;
}

}  // namespace

const Catalogue& builtin_catalogue() {
    static const Catalogue catalogue(builtin_catalogue_data());
    return catalogue;
}

std::optional<std::size_t> resolve_language(std::string_view code) {
    if (auto whole = find_code(code)) return whole;
    std::string base(code.substr(0, code.find_first_of("_-")));
    for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (base.size() == 2) {
        static constexpr std::pair<std::string_view, std::string_view> kBases[]{
            {"en", "en-US"}, {"es", "es-ES"}, {"pt", "pt-BR"}, {"sv", "sv-SE"},
            {"zh", "zh-CN"}, {"nb", "no"},    {"nn", "no"}};
        for (const auto& [from, to] : kBases)
            if (base == from) return find_code(to);
    }
    return find_code(base);
}

void set_language(std::string_view code) {
    const std::size_t chosen = resolve_language(code).value_or(kNoLanguage);
    if (g_language.exchange(chosen) == chosen) return;
    if (chosen != kNoLanguage) builtin_catalogue().load_table(chosen);
    util::log::logger("kestrava::i18n")
        ->info("language: Kestrava in {}", chosen == kNoLanguage ? std::string_view("English") : kLanguageCodes[chosen]);
}

std::size_t current_language() { return g_language.load(); }

std::optional<std::string_view> current_language_code() {
    const std::size_t language = current_language();
    if (language >= kLanguageCount) return std::nullopt;
    return kLanguageCodes[language];
}

std::optional<std::string_view> lookup(std::size_t language, std::string_view key) {
    return builtin_catalogue().lookup(language, key);
}

std::string_view tr(Key key) {
    const std::size_t language = current_language();
    return shown(language, builtin_catalogue().tr(language, key), key.text());
}
std::string_view tr_runtime(std::string_view key) {
    const std::size_t language = current_language();
    return shown(language, builtin_catalogue().tr(language, key), key);
}

std::string_view tr_contextual(std::string_view key) {
    const std::size_t separator = key.find(kContextSeparator);
    if (separator == std::string_view::npos) return tr_runtime(key);
    const std::size_t language = current_language();
    if (language != kNoLanguage)
        if (const auto text = builtin_catalogue().lookup(language, key)) return *text;
    note_untranslated(language, key);
    return key.substr(separator + 1);
}

std::string tr_args(std::string_view key, std::span<const Arg> args) {
    const std::size_t language = current_language();
    if (language != kNoLanguage && !builtin_catalogue().lookup(language, key)) note_untranslated(language, key);
    return translate_args(builtin_catalogue(), language, key, args);
}

void set_untranslated_observer(UntranslatedObserver observer) { g_untranslated.store(observer); }

std::string tr_args(std::string_view key, std::initializer_list<Arg> args) {
    return tr_args(key, std::span<const Arg>(args.begin(), args.size()));
}

std::string with_reason(std::string_view failure_key, std::string_view reason) {
    return tr_args("{failure}: {reason}", {{"failure", tr_runtime(failure_key)}, {"reason", reason}});
}

}  // namespace kestrava::i18n
