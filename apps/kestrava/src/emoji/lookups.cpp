/*
 * Translates between emoji text, Twemoji addresses, shortcodes, names and skin tones, and ranks
 * picker rows against a search. Most lookups bring their input into the form a map from maps.hpp
 * is keyed by, usually by dropping U+FE0F, and then do one find. Names resolve through the name
 * map first and through shortcodes second. Image addresses are built from code points alone, and
 * only the choice of a shorter fallback depends on what the image host has answered so far.
 */
#include "emoji/lookups.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include <fmt/format.h>

#include "emoji/maps.hpp"
#include "media/net_images.hpp"
#include "util/utf8.hpp"

namespace kestrava::emoji {
namespace {

constexpr char32_t kPresentationSelector = 0xFE0F;
constexpr char32_t kTextSelector = 0xFE0E;
constexpr char32_t kJoiner = 0x200D;

bool is_skin_tone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }

// Code points that Twemoji writes with "fe0f" after them inside joined sequences.
constexpr std::array<char32_t, 19> kJoinedWithFe0f = {0x2194,  0x2195,  0x2620,  0x2640,  0x2642,  0x2695,  0x2696,
                                                     0x26A7,  0x26D3,  0x26F9,  0x2708,  0x2744,  0x2764,  0x27A1,
                                                     0x1F32B, 0x1F3CB, 0x1F3CC, 0x1F3F3, 0x1F575};

std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < text.size();) out.push_back(util::utf8_next(text, at));
    return out;
}

// Joins with "-" whenever `out` already has text, so callers start from an empty string. Digits
// are lower case and unpadded: U+0031 then U+20E3 gives "31-20e3".
void append_hex(std::string& out, char32_t c) {
    if (!out.empty()) out += '-';
    fmt::format_to(std::back_inserter(out), "{:x}", static_cast<std::uint32_t>(c));
}

std::string address_of(std::string_view code) {
    std::string out = net_images::twemoji_base();
    out += '/';
    out += code;
    out += ".png";
    return out;
}

// Returns a copy of the mapped value, so the result does not refer to the map's own storage.
template <class Map>
auto find_in(const Map& map, std::string_view key) -> std::optional<typename Map::mapped_type> {
    const auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

// A number of `digits` decimal or hex digits after an optional "+", fitting `T`.
template <class T>
std::optional<T> parse_number(std::string_view text, int base) {
    // from_chars accepts no leading "+", so one is removed here; a second one still fails the
    // parse.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text has to be used up, so "5x" is refused, and so is a value too large for `T`,
    // such as "300" for an 8-bit tone.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::string> emoji_of_name_or_shortcode(std::string_view name) {
    if (const auto found = lookup_name_map(name)) return std::string(*found);
    return from_shortcode(name);
}

bool is_prefix_of_a_word(std::string_view prefix, std::string_view words) {
    for (std::size_t at = 0; at <= words.size();) {
        // min turns npos into the end of the text, so the last word is handled like the others;
        // `at` then becomes size + 1 and ends the loop.
        const std::size_t space = std::min(words.find(' ', at), words.size());
        if (words.substr(at, space - at).starts_with(prefix)) return true;
        at = space + 1;
    }
    return false;
}

bool a_word_contains(std::string_view needle, std::string_view words) {
    for (std::size_t at = 0; at <= words.size();) {
        const std::size_t space = std::min(words.find(' ', at), words.size());
        // Each word is searched on its own, so a match cannot span the space between two words.
        if (words.substr(at, space - at).find(needle) != std::string_view::npos) return true;
        at = space + 1;
    }
    return false;
}

// The query's words, split at any white space.
std::vector<std::string_view> query_words(std::string_view query) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t at = 0; at < query.size();) {
        const std::size_t here = at;
        // utf8_next moves `at` past the character while `here` keeps its start, so a white space
        // character of several bytes is left out whole.
        if (util::is_white_space(util::utf8_next(query, at))) {
            // Two white space characters in a row leave nothing between them, and no empty word is
            // added.
            if (here > start) words.push_back(query.substr(start, here - start));
            start = at;
        }
    }
    if (query.size() > start) words.push_back(query.substr(start));
    return words;
}

std::string_view trim_colons(std::string_view text) {
    while (text.starts_with(':')) text.remove_prefix(1);
    while (text.ends_with(':')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string without_fe0f(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        // Copies the original bytes of each kept character instead of encoding it again.
        if (util::utf8_next(text, at) != kPresentationSelector) out.append(text.substr(start, at - start));
    }
    return out;
}

std::string twemoji_code(std::string_view text) {
    std::vector<char32_t> points = code_points(text);
    // Both selectors are dropped wherever they stand, so an emoji gives the same address with or
    // without them. The loop below puts "fe0f" back where a joined sequence needs it.
    std::erase_if(points, [](char32_t c) { return c == kPresentationSelector || c == kTextSelector; });
    const bool joined = std::ranges::find(points, kJoiner) != points.end();
    std::string code;
    for (std::size_t i = 0; i < points.size(); ++i) {
        append_hex(code, points[i]);
        const bool tone_follows = i + 1 < points.size() && is_skin_tone(points[i + 1]);
        // U+2764 alone gives "2764", but between two U+1F469 and joiners it gives
        // "1f469-200d-2764-fe0f-200d-1f469". A skin tone after the character takes the selector's
        // place, so no "fe0f" is written before it.
        if (joined && !tone_follows && std::ranges::find(kJoinedWithFe0f, points[i]) != kJoinedWithFe0f.end())
            code += "-fe0f";
    }
    return address_of(code);
}

std::string image_code(std::string_view text) {
    std::string full = twemoji_code(text);
    if (!net_images::twemoji_missing(full)) return full;
    const std::size_t joiner = text.find("\u200D");
    // Without a joiner, find gives npos and substr keeps the whole text, so `cut` equals `full`
    // and the next step is tried. A shorter address is returned without asking whether it is
    // missing as well.
    if (std::string cut = twemoji_code(text.substr(0, joiner)); cut != full) return cut;
    // At least one byte is taken from text that is not empty, even if the decoder reports a length
    // of zero.
    const std::size_t first_length = text.empty() ? 0 : std::max<std::size_t>(1, util::utf8_step(text, 0).length);
    if (std::string first = twemoji_code(text.substr(0, first_length)); first != full) return first;
    return full;
}

std::optional<std::string_view> shortcode_of(std::string_view emoji) {
    std::string key;
    // Builds the key in the form shortcode_by_code uses: hex parts joined by "-", without "fe0f".
    for (const char32_t c : code_points(emoji))
        if (c != kPresentationSelector) append_hex(key, c);
    return find_in(shortcode_by_code(), key);
}

std::optional<std::string> from_shortcode(std::string_view text) {
    const auto code = find_in(code_by_shortcode(), trim_colons(text));
    if (!code) return std::nullopt;
    std::string out;
    for (std::size_t at = 0; at <= code->size();) {
        const std::size_t dash = std::min(code->find('-', at), code->size());
        // Each part between dashes is one code point: "2764-fe0f" becomes U+2764 followed by
        // U+FE0F. One bad part rejects the whole code.
        const auto value = parse_number<std::uint32_t>(code->substr(at, dash - at), 16);
        // Surrogates and values above 0x10FFFF are not Unicode scalar values and have no valid
        // UTF-8 form.
        if (!value || *value > 0x10FFFF || (*value >= 0xD800 && *value <= 0xDFFF)) return std::nullopt;
        util::utf8_append(out, static_cast<char32_t>(*value));
        at = dash + 1;
    }
    return out;
}

std::optional<std::string_view> with_skin_tone(std::string_view emoji, std::uint8_t tone) {
    // Keeps the index `tone - 1` below within the five variants.
    if (tone < 1 || tone > 5) return std::nullopt;
    const auto variants = find_in(skin_tones(), without_fe0f(emoji));
    if (!variants) return std::nullopt;
    return (*variants)[tone - 1];
}

std::optional<std::string_view> lookup_name_map(std::string_view name) { return find_in(emoji_by_name(), name); }

std::optional<std::string> from_name(std::string_view name) {
    // The full name is tried before any cut, so a stored name that happens to contain "_tone"
    // still resolves as itself.
    if (auto found = emoji_of_name_or_shortcode(name)) return found;
    const std::size_t cut = name.rfind("_tone");
    if (cut == std::string_view::npos) return std::nullopt;
    // 5 is the length of "_tone": "wave_tone3" splits into "wave" and 3.
    const auto tone = parse_number<std::uint8_t>(name.substr(cut + 5), 10);
    if (!tone || *tone < 1 || *tone > 5) return std::nullopt;
    auto base = emoji_of_name_or_shortcode(name.substr(0, cut));
    if (!base) return std::nullopt;
    // A base emoji without variants is returned untoned, not refused.
    if (const auto toned = with_skin_tone(*base, *tone)) return std::string(*toned);
    return base;
}

std::optional<std::uint8_t> search_rank(std::string_view emoji, std::string_view name, std::string_view query) {
    const std::string_view q = trim_colons(util::trim_white_space(query));
    // An empty search matches every row with the best rank.
    if (q.empty()) return 0;
    std::string q2(q);
    // Names and aliases write spaces as underscores, so "squinting face" is compared as
    // "squinting_face".
    std::ranges::replace(q2, ' ', '_');
    if (name == q2) return 0;
    if (name.starts_with(q2)) return 1;
    if (name.find(q2) != std::string_view::npos) return 2;
    const auto entry = find_in(keywords_by_emoji(), without_fe0f(emoji));
    if (!entry) return std::nullopt;
    if (a_word_contains(q2, entry->aliases)) return 3;
    const auto words = query_words(query);
    // Every word typed must begin some keyword, in any order: "hap lau" matches a row whose
    // keywords include "happy" and "laugh". The query is not empty here, so this cannot pass for
    // want of words.
    const bool all_begin_keywords = std::ranges::all_of(
        words, [&](std::string_view word) { return is_prefix_of_a_word(word, entry->keywords); });
    if (all_begin_keywords) return 4;
    return std::nullopt;
}

std::optional<std::string> frecency_name(std::string_view emoji) {
    std::optional<int> tone;
    std::string stripped;
    for (const char32_t c : code_points(emoji)) {
        // All tones are removed from the lookup key, but only the first sets the suffix: U+1F3FD
        // gives 3. from_name understands the resulting "_tone3" form.
        if (is_skin_tone(c)) {
            if (!tone) tone = static_cast<int>(c - 0x1F3FB) + 1;
        } else if (c != kPresentationSelector) {
            util::utf8_append(stripped, c);
        }
    }
    std::optional<std::string_view> name = find_in(name_by_emoji(), stripped);
    if (!name) name = shortcode_of(stripped);
    if (!name) return std::nullopt;
    if (tone) return fmt::format("{}_tone{}", *name, *tone);
    return std::string(*name);
}

}  // namespace kestrava::emoji
