#include "i18n/upper_case.hpp"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "i18n/i18n.hpp"
#include "util/utf8.hpp"

namespace kestrava::i18n {

namespace {

// Turkish and Azerbaijani write i's capital as İ.
bool has_dotted_capital_i(std::string_view language) {
    const std::string_view base = language.substr(0, language.find_first_of("-_"));
    return base == "tr" || base == "az";
}

// ASCII's capitals are ASCII's but for i in two languages: ICU's case mapping
// (its code and tables, 0.9 MB resident once used) is left for the rest.
std::optional<std::string> ascii_upper_case(std::string_view text, std::string_view language) {
    if (!std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return std::nullopt;
    if (text.find('i') != std::string_view::npos && has_dotted_capital_i(language)) return std::nullopt;
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

using CaseMap = std::unique_ptr<UCaseMap, decltype(&ucasemap_close)>;

// One case map per thread, switched to the language asked for.
UCaseMap* case_map(std::string_view language) {
    thread_local std::string map_language;
    thread_local const CaseMap map = [] {
        UErrorCode status = U_ZERO_ERROR;
        return CaseMap(ucasemap_open("", 0, &status), &ucasemap_close);
    }();
    if (!map) return nullptr;
    if (map_language != language) {
        UErrorCode status = U_ZERO_ERROR;
        const std::string code(language);
        ucasemap_setLocale(map.get(), code.c_str(), &status);
        if (U_FAILURE(status)) return nullptr;
        map_language = code;
    }
    return map.get();
}

}  // namespace

std::string upper_case(std::string_view text, std::string_view language) {
    if (auto ascii = ascii_upper_case(text, language)) return *std::move(ascii);
    UCaseMap* map = case_map(language);
    if (!map) return std::string(text);
    const auto length = static_cast<std::int32_t>(text.size());
    std::string out(text.size() + 8, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t written =
            ucasemap_utf8ToUpper(map, out.data(), static_cast<std::int32_t>(out.size()), text.data(), length, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(written));
            continue;
        }
        if (U_FAILURE(status)) break;
        out.resize(static_cast<std::size_t>(written));
        return out;
    }
    return std::string(text);
}

std::string upper_case(std::string_view text) { return upper_case(text, current_language_code().value_or("")); }

std::string first_letter_upper(std::string_view text) {
    if (text.empty()) return {};
    const util::Utf8Char first = util::utf8_decode(text, 0);
    if (!first.valid) return std::string(text);
    std::string out;
    util::utf8_append(out, static_cast<char32_t>(u_totitle(static_cast<UChar32>(first.code_point))));
    out.append(text.substr(first.length));
    return out;
}

}  // namespace kestrava::i18n
