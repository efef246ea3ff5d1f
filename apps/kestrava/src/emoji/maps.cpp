/*
 * Builds the lookup maps from the constant emoji tables, each inside a function-local static, so
 * the first caller pays for the build and concurrent first calls are serialised by the language.
 * Where several rows share a key, the order of the rows and the choice between try_emplace and
 * insert_or_assign decide which one wins. Keys that had U+FE0F removed are owned strings, since
 * that text need not exist in the tables; other keys are views into them.
 */
#include "emoji/maps.hpp"

#include "emoji/emoji_tables.hpp"
#include "emoji/lookups.hpp"

namespace kestrava::emoji {
namespace {

// A code with its "fe0f" parts dropped: "2764-fe0f" → "2764".
std::string code_without_fe0f(std::string_view code) {
    std::string out;
    for (std::size_t at = 0; at <= code.size();) {
        const std::size_t dash = std::min(code.find('-', at), code.size());
        const std::string_view part = code.substr(at, dash - at);
        // Only a whole part equal to "fe0f" is dropped, and the dash is written before a kept
        // part, so none is left dangling at either end.
        if (part != "fe0f") {
            if (!out.empty()) out += '-';
            out += part;
        }
        at = dash + 1;
    }
    return out;
}

template <class Visit>
void for_each_word(std::string_view words, Visit visit) {
    for (std::size_t at = 0; at <= words.size();) {
        const std::size_t space = std::min(words.find(' ', at), words.size());
        // Skips empty words, so a row without aliases causes no visit.
        if (space > at) visit(words.substr(at, space - at));
        at = space + 1;
    }
}

}  // namespace

const TextMap<std::string_view>& shortcode_by_code() {
    static const auto map = [] {
        TextMap<std::string_view> built;
        for (const ShortcodeRow& row : SHORTCODES) {
            auto [it, inserted] = built.try_emplace(code_without_fe0f(row.code), row.shortcode);
            // The first row normally keeps a code. Rows are sorted by shortcode, so "+1" claims
            // "1f44d" before "thumbsup" is reached, which is why these two names have to
            // overwrite.
            if (!inserted && (row.shortcode == "thumbsup" || row.shortcode == "thumbsdown")) it->second = row.shortcode;
        }
        return built;
    }();
    return map;
}

const TableKeyMap<std::string_view>& code_by_shortcode() {
    static const auto map = [] {
        TableKeyMap<std::string_view> built;
        for (const ShortcodeRow& row : SHORTCODES) built.try_emplace(row.shortcode, row.code);
        return built;
    }();
    return map;
}

const TextMap<std::string_view>& name_by_emoji() {
    static const auto map = [] {
        TextMap<std::string_view> built;
        for (const Category& category : CATEGORIES)
            for (const CategoryRow& row : category.rows) built.try_emplace(without_fe0f(row.emoji), row.name);
        return built;
    }();
    return map;
}

const TextMap<AliasesAndKeywords>& keywords_by_emoji() {
    static const auto map = [] {
        TextMap<AliasesAndKeywords> built;
        for (const KeywordRow& row : KEYWORDS)
            built.try_emplace(without_fe0f(row.emoji), AliasesAndKeywords{row.aliases, row.keywords});
        return built;
    }();
    return map;
}

const TableKeyMap<std::string_view>& emoji_by_name() {
    static const auto map = [] {
        TableKeyMap<std::string_view> built;
        // This pass has to run before the one over the categories: an emoji's primary name then
        // replaces another emoji's alias of the same spelling.
        for (const KeywordRow& row : KEYWORDS)
            for_each_word(row.aliases, [&](std::string_view word) { built.try_emplace(word, row.emoji); });
        for (const Category& category : CATEGORIES)
            for (const CategoryRow& row : category.rows) built.insert_or_assign(row.name, row.emoji);
        return built;
    }();
    return map;
}

const TextMap<std::array<std::string_view, 5>>& skin_tones() {
    static const auto map = [] {
        TextMap<std::array<std::string_view, 5>> built;
        // Keyed by the base without U+FE0F, so with_skin_tone must strip its input in the same
        // way.
        for (const SkinToneRow& row : SKIN_TONES) built.try_emplace(without_fe0f(row.base), row.variants);
        return built;
    }();
    return map;
}

}  // namespace kestrava::emoji
