#include "catalogue.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

namespace catalogue_builder {
namespace {

// The lines of a list file, trimmed; "#" starts a comment.
std::set<std::string, std::less<>> listed_lines(const std::filesystem::path& path) {
    std::set<std::string, std::less<>> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (const auto comment = line.find('#'); comment != std::string::npos) line.erase(comment);
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        out.insert(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
    }
    return out;
}

using kestrava::i18n::kLanguageCodes;

bool is_category(std::string_view c) {
    if (c == "one" || c == "few" || c == "many" || c == "other") return true;
    return c.size() > 1 && c[0] == '=' && c.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

std::expected<std::string, std::string> plural_entry(std::string_view key, const boost::json::object& forms) {
    const auto* count = forms.if_contains("plural");
    if (!count || !count->is_string()) return std::unexpected(fmt::format("\"{}\": a plural entry names its count with \"plural\"", key));
    std::string entry(1, kestrava::i18n::kPluralMark);
    entry += std::string_view(count->as_string());
    std::map<std::string, std::string> sorted;
    for (const auto& [category, text] : forms) {
        if (category == "plural") continue;
        if (!is_category(category) || !text.is_string())
            return std::unexpected(fmt::format("\"{}\": bad plural form \"{}\"", key, std::string_view(category)));
        sorted.emplace(std::string(category), std::string(text.as_string()));
    }
    if (sorted.empty()) return std::unexpected(fmt::format("\"{}\": a plural entry without forms", key));
    const auto key_names = placeholders(key);
    for (const auto& [category, text] : sorted) {
        for (const auto& name : placeholders(text))
            if (!key_names.contains(name))
                return std::unexpected(fmt::format("\"{}\": the {} form names {{{}}}, which the key does not have",
                                                   key, category, name));
        entry += kestrava::i18n::kFormMark + category + kestrava::i18n::kCategoryEnd + text;
    }
    return entry;
}

}  // namespace

std::set<std::string> placeholders(std::string_view text) {
    std::set<std::string> names;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        if (name.find('{') == std::string_view::npos) names.emplace(name);
    }
    return names;
}

std::expected<Translations, std::string> parse_translations(std::string_view json) {
    boost::system::error_code error;
    const boost::json::value value = boost::json::parse(json, error);
    if (error || !value.is_object()) return std::unexpected("not a JSON object of translations");
    Translations out;
    for (const auto& [raw_key, text] : value.as_object()) {
        const std::string key(raw_key);
        if (text.is_object()) {
            auto entry = plural_entry(key, text.as_object());
            if (!entry) return std::unexpected(entry.error());
            out.emplace(key, std::move(*entry));
        } else if (text.is_string()) {
            const std::string translated(text.as_string());
            if (placeholders(translated) != placeholders(key))
                return std::unexpected(fmt::format("\"{}\": the translation's placeholders differ from the key's", key));
            out.emplace(key, translated);
        } else {
            return std::unexpected(fmt::format("\"{}\": a translation is a text or a plural entry", key));
        }
    }
    return out;
}

std::expected<Catalogue, std::string> build_catalogue(
    const std::set<std::string>& keys, const std::map<std::string, Translations, std::less<>>& by_language,
    KeyHash hash) {
    std::vector<std::pair<std::uint64_t, const std::string*>> hashed;
    for (const auto& key : keys) hashed.emplace_back(hash(key), &key);
    // Equal hashes in key order, so the error names them the same way on every run.
    std::sort(hashed.begin(), hashed.end(),
              [](const auto& a, const auto& b) { return std::tie(a.first, *a.second) < std::tie(b.first, *b.second); });
    for (std::size_t i = 1; i < hashed.size(); ++i)
        if (hashed[i].first == hashed[i - 1].first)
            return std::unexpected(fmt::format("\"{}\" and \"{}\" have the same hash", *hashed[i - 1].second,
                                               *hashed[i].second));
    Catalogue catalogue;
    for (const auto& [hash, key] : hashed) catalogue.hashes.push_back(hash);
    for (std::size_t lang = 0; lang < kLanguageCodes.size(); ++lang) {
        const auto found = by_language.find(kLanguageCodes[lang]);
        std::string& pack = catalogue.packs[lang];
        for (const auto& [hash, key] : hashed) {
            if (found != by_language.end())
                if (const auto text = found->second.find(*key); text != found->second.end()) pack += text->second;
            pack.push_back('\0');
        }
    }
    for (const auto& [code, translations] : by_language)
        for (const auto& [key, text] : translations)
            if (!keys.contains(key)) catalogue.unused_keys.push_back(fmt::format("{}: \"{}\"", code, key));
    return catalogue;
}

std::vector<unsigned char> raw_deflate(std::string_view bytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string catalogue_source(const Catalogue& catalogue) {
    std::string out =
        "// Generated by tools/catalogue_builder from the code's keys and apps/kestrava/translations: do not edit.\n"
        "#include \"i18n/catalogue.hpp\"\n\nnamespace kestrava::i18n {\nnamespace {\n\n";
    out += fmt::format("constexpr std::uint64_t kHashes[{}] = {{", std::max<std::size_t>(catalogue.hashes.size(), 1));
    for (std::size_t i = 0; i < catalogue.hashes.size(); ++i)
        out += fmt::format("{}0x{:016x}ull,", i % 4 == 0 ? "\n    " : " ", catalogue.hashes[i]);
    out += "};\n";
    for (std::size_t lang = 0; lang < catalogue.packs.size(); ++lang) {
        const auto packed = raw_deflate(catalogue.packs[lang]);
        out += fmt::format("constexpr unsigned char kPack{}[{}] = {{  // {}", lang, packed.size(), kLanguageCodes[lang]);
        for (std::size_t i = 0; i < packed.size(); ++i) out += fmt::format("{}{},", i % 24 == 0 ? "\n    " : "", packed[i]);
        out += "};\n";
    }
    out += "\n}  // namespace\n\nCatalogueData builtin_catalogue_data() {\n    return {std::span<const std::uint64_t>(kHashes, "
        + std::to_string(catalogue.hashes.size()) + "),\n            {";
    for (std::size_t lang = 0; lang < catalogue.packs.size(); ++lang) out += fmt::format("{}kPack{}", lang ? ", " : "", lang);
    out += "}};\n}\n\n}  // namespace kestrava::i18n\n";
    return out;
}

std::set<std::string, std::less<>> complete_languages(const std::filesystem::path& folder) {
    return listed_lines(folder / "complete.txt");
}

std::set<std::string, std::less<>> count_units(const std::filesystem::path& folder) {
    return listed_lines(folder / "units.txt");
}

namespace {

// The placeholder a stored plural entry is counted by.
std::string_view entry_count(std::string_view entry) {
    return entry.substr(1, entry.find(kestrava::i18n::kFormMark) - 1);
}

}  // namespace

std::optional<std::string> count_placeholder(std::string_view key, const Translations* english) {
    const auto names = placeholders(key);
    if (names.contains("n")) return "n";
    if (names.contains("count")) return "count";
    if (!english) return std::nullopt;
    const auto found = english->find(std::string(key));
    if (found == english->end() || !found->second.starts_with(kestrava::i18n::kPluralMark)) return std::nullopt;
    const std::string count(entry_count(found->second));
    if (!names.contains(count)) return std::nullopt;
    return count;
}

std::vector<std::string> check_plurals(const std::set<std::string>& keys,
                                       const std::map<std::string, Translations, std::less<>>& by_language,
                                       const std::set<std::string, std::less<>>& units) {
    std::vector<std::string> errors;
    const auto english_file = by_language.find("en-US");
    const Translations* english = english_file == by_language.end() ? nullptr : &english_file->second;
    for (const auto& key : keys) {
        const auto counted_by = count_placeholder(key, english);
        if (!counted_by || units.contains(key)) continue;
        for (const auto& [code, translations] : by_language) {
            const auto used = kestrava::i18n::plural_categories(code.substr(0, code.find('-')));
            if (used.single()) continue;
            const auto found = translations.find(key);
            if (found == translations.end()) {
                // Elsewhere the English key shows, which the coverage check reports.
                if (code == "en-US") errors.push_back(fmt::format("en-US: \"{}\" needs its English plural forms", key));
                continue;
            }
            const std::string_view entry = found->second;
            if (!entry.starts_with(kestrava::i18n::kPluralMark)) {
                errors.push_back(fmt::format("{}: \"{}\" needs a plural entry", code, key));
                continue;
            }
            if (entry_count(entry) != *counted_by)
                errors.push_back(fmt::format("{}: \"{}\" is counted by a placeholder the key does not count with", code, key));
            const auto has = [&](std::string_view category) {
                return entry.find(fmt::format("{}{}{}", kestrava::i18n::kFormMark, category,
                                              kestrava::i18n::kCategoryEnd)) != std::string_view::npos;
            };
            std::vector<std::string_view> lacking;
            if (used.one && !has("one")) lacking.push_back("one");
            if (used.few && !has("few")) lacking.push_back("few");
            if (used.many && !has("many")) lacking.push_back("many");
            if (!has("other")) lacking.push_back("other");
            if (!lacking.empty())
                errors.push_back(fmt::format("{}: \"{}\" lacks the {} form(s)", code, key, fmt::join(lacking, ", ")));
        }
    }
    return errors;
}

std::vector<std::string> missing_keys(const std::set<std::string>& keys, const Translations& translations) {
    std::vector<std::string> out;
    for (const auto& key : keys)
        if (!translations.contains(key)) out.push_back(key);
    return out;
}

CoverageReport check_coverage(const std::set<std::string>& keys,
                              const std::map<std::string, Translations, std::less<>>& by_language,
                              const std::set<std::string, std::less<>>& complete) {
    CoverageReport report;
    for (const auto& [code, translations] : by_language) {
        if (code.starts_with("en-")) continue;
        const auto missing = missing_keys(keys, translations);
        if (missing.empty()) continue;
        (complete.contains(code) ? report.errors : report.warnings)
            .push_back(fmt::format("{} lacks {} key(s), the first: {}", code, missing.size(), missing.front()));
    }
    for (const auto& code : complete)
        if (!by_language.contains(code)) report.errors.push_back("complete.txt names " + code + ", which has no file");
    return report;
}

std::expected<std::map<std::string, Translations, std::less<>>, std::string> read_translation_folder(
    const std::filesystem::path& folder) {
    std::map<std::string, Translations, std::less<>> out;
    for (const auto code : kLanguageCodes) {
        const auto path = folder / (std::string(code) + ".json");
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = parse_translations(text.str());
        if (!parsed) return std::unexpected(fmt::format("{}: {}", path.string(), parsed.error()));
        out.emplace(code, std::move(*parsed));
    }
    if (const auto american = out.find("en-US"); american != out.end())
        for (auto& [code, translations] : out)
            if (code.starts_with("en-") && code != "en-US") translations.insert(american->second.begin(), american->second.end());
    return out;
}

}  // namespace catalogue_builder
