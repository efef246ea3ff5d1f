#pragma once
// Translations read from their files, and the catalogue built from the keys
// and translations: sorted hashes, packs and the generated C++ source.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language_codes.hpp"
#include "i18n/plural_rule.hpp"

namespace catalogue_builder {

// Key → stored text (a plural entry already encoded).
using Translations = std::map<std::string, std::string>;

// Placeholder names ({name}) in a text.
std::set<std::string> placeholders(std::string_view text);

// A language file: a JSON object of key → text, or key → {"plural": count
// argument, category: text …} with categories one, few, many, other, =N.
// Fails on bad JSON or a text whose placeholders differ from its key's.
std::expected<Translations, std::string> parse_translations(std::string_view json);

struct Catalogue {
    std::vector<std::uint64_t> hashes;  // sorted
    std::array<std::string, kestrava::i18n::kLanguageCount> packs;  // inflated: one NUL-terminated string per hash
    std::vector<std::string> unused_keys;  // translated keys no code uses
};

// Fails when two keys share a hash. Missing translations are empty strings.
using KeyHash = std::uint64_t (*)(std::string_view key);
std::expected<Catalogue, std::string> build_catalogue(
    const std::set<std::string>& keys, const std::map<std::string, Translations, std::less<>>& by_language,
    KeyHash hash = kestrava::i18n::key_hash);

// Raw DEFLATE (no header) of the bytes.
std::vector<unsigned char> raw_deflate(std::string_view bytes);

// The C++ source that defines kestrava::i18n::builtin_catalogue_data().
std::string catalogue_source(const Catalogue& catalogue);

// The languages the folder's complete.txt names (a code a line, "#" starts a
// comment): their files claim every key, so a key they lack fails the build.
std::set<std::string, std::less<>> complete_languages(const std::filesystem::path& folder);

// A counted text is a key with a {n} or {count} placeholder, or one whose
// en-US entry is a plural entry counted by another of its placeholders
// ("{free} of {slots} slots available" by "slots"). Where the language's
// plural rule has more than one category its translation must be a plural
// entry, counted by that placeholder, with a form for every category
// the rule gives and "other"; en-US must have one, as it words the English
// forms. The keys the folder's units.txt names (a key a line, "#" starts a
// comment) read alike for every count, as "{n} MB" and "Members—{n}" do.
std::set<std::string, std::less<>> count_units(const std::filesystem::path& folder);
// The placeholder a key is counted by ({n}, {count}, or the one its en-US
// plural entry names); none for a text without a count.
std::optional<std::string> count_placeholder(std::string_view key, const Translations* english);
std::vector<std::string> check_plurals(const std::set<std::string>& keys,
                                       const std::map<std::string, Translations, std::less<>>& by_language,
                                       const std::set<std::string, std::less<>>& units);

// The keys the code uses that a language's translations lack, in key order.
std::vector<std::string> missing_keys(const std::set<std::string>& keys, const Translations& translations);

// Each language file lacking keys: a warning, or an error for one that
// claims to be complete. English files hold only the keys whose wording
// differs and are not reported; a claimed language without a file is an error.
struct CoverageReport {
    std::vector<std::string> warnings, errors;
};
CoverageReport check_coverage(const std::set<std::string>& keys,
                              const std::map<std::string, Translations, std::less<>>& by_language,
                              const std::set<std::string, std::less<>>& complete);

// Reads every <code>.json of the folder whose name is a language code. Another
// English file holds only what it words apart from en-US: it takes en-US's
// entry for every key it leaves out (a counted text's forms too).
std::expected<std::map<std::string, Translations, std::less<>>, std::string> read_translation_folder(
    const std::filesystem::path& folder);

}  // namespace catalogue_builder
