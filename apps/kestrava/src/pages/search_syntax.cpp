/*
 * Turns the search field's text into tokens and the tokens into a query for the service. Both
 * parse_tokens and current_token split the text into words on white space and recognise a filter
 * by its key at the start of a word; the first reads the whole text, the second only the token at
 * its end. build_query walks the parsed tokens, resolves names through the caller's lookups and
 * turns days into message id bounds. The first token it cannot resolve ends the walk with a
 * translated message in place of the query.
 */
#include "pages/search_syntax.hpp"

#include <array>

#include "i18n/i18n.hpp"
#include "pages/member_panels.hpp"
#include "util/calendar_date.hpp"
#include "util/utf8.hpp"

namespace kestrava::search {

namespace {

// Indexed by TokenKind: filter_key and kind_of_word both cast between position and kind, so the
// order must follow the enum.
constexpr std::array<std::string_view, kTokenKinds> kKeys = {"from:",   "in:",     "has:",    "mentions:",  "before:",
                                                             "during:", "after:",  "pinned:", "authorType:"};
constexpr std::array<std::string_view, 9> kHasKinds = {"image", "video", "link",    "file",   "embed",
                                                       "sound", "poll",  "sticker", "forward"};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the start of the word has to match, in either case: \"FROM:ann\" is a from token, while
// \"from\" without the colon is plain text.
std::optional<TokenKind> kind_of_word(std::string_view word) {
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        const std::string_view key = kKeys[k];
        if (word.size() < key.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) same = ascii_lower(word[i]) == ascii_lower(key[i]);
        if (same) return static_cast<TokenKind>(k);
    }
    return std::nullopt;
}

bool is_bare_key(std::string_view word) {
    const auto kind = kind_of_word(word);
    return kind && word.size() == filter_key(*kind).size();
}

// The text is a view into the string that was split, so that string must outlive the words; start
// is its byte offset there.
struct Word {
    std::size_t start;
    std::string_view text;
};

// The words of the text with where each starts.
std::vector<Word> words_of(std::string_view text) {
    std::vector<Word> words;
    constexpr std::size_t kNoWord = std::string_view::npos;
    std::size_t at = 0, start = kNoWord;
    while (at < text.size()) {
        // Kept from before utf8_next moves on, so a word ends ahead of the white space even where
        // that character takes several bytes.
        const std::size_t here = at;
        const char32_t c = util::utf8_next(text, at);
        if (util::is_white_space(c)) {
            if (start != kNoWord) words.push_back({start, text.substr(start, here - start)});
            start = kNoWord;
        } else if (start == kNoWord) {
            start = here;
        }
    }
    if (start != kNoWord) words.push_back({start, text.substr(start)});
    return words;
}

std::string without_leading(std::string_view text, char c) {
    while (text.starts_with(c)) text.remove_prefix(1);
    return std::string(text);
}

std::optional<date::local_days> read_date(const std::string& value) {
    for (const char separator : {'-', '/'})
        if (const auto day = util::read_calendar_date(value, separator)) return date::local_days(*day);
    return std::nullopt;
}

// Keeps the tighter bound, so repeated date filters intersect whatever their order: upper bounds
// 900 and then 700 leave 700, and so do 700 and then 900.
void narrow_max(std::optional<discord::model::Id>& bound, discord::model::Id id) {
    if (!bound || id.get() < bound->get()) bound = id;
}
void narrow_min(std::optional<discord::model::Id>& bound, discord::model::Id id) {
    if (!bound || id.get() > bound->get()) bound = id;
}

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::string_view filter_key(TokenKind kind) { return kKeys[static_cast<std::size_t>(kind)]; }

std::vector<Token> parse_tokens(std::string_view text) {
    const std::vector<Word> words = words_of(text);
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i].text;
        const auto kind = kind_of_word(word);
        if (!kind) {
            tokens.push_back({std::nullopt, std::string(word)});
            continue;
        }
        const std::size_t key = filter_key(*kind).size();
        // A key takes its value from its own word, or else from the next word unless that is a
        // filter too. \"from: ann hi\" gives from with \"ann\", then plain \"hi\"; \"from:
        // in:general\" gives from with no value, then in with \"general\".
        if (word.size() > key) {
            tokens.push_back({kind, std::string(word.substr(key))});
        } else if (i + 1 < words.size() && !kind_of_word(words[i + 1].text)) {
            tokens.push_back({kind, std::string(words[++i].text)});
        } else {
            tokens.push_back({kind, {}});
        }
    }
    return tokens;
}

CurrentToken current_token(std::string_view text) {
    const std::vector<Word> words = words_of(text);
    if (words.empty()) return {text, std::nullopt, {}};
    const Word& last = words.back();
    // False when white space follows the last word. That word is then finished, unless it is a
    // bare key still waiting for its value: \"from: \" stays a from token with empty text, while
    // \"hello \" starts a new token.
    const bool touching = last.start + last.text.size() == text.size();
    const auto kind = kind_of_word(last.text);
    if (!touching) {
        if (is_bare_key(last.text)) return {text.substr(0, last.start), kind, {}};
        return {text, std::nullopt, {}};
    }
    // The last word's own key goes before a bare key ahead of it, as in parse_tokens. Without one,
    // \"hi from: an\" gives \"hi \" as the text before, from as the kind and \"an\" as its value.
    if (kind) return {text.substr(0, last.start), kind, last.text.substr(filter_key(*kind).size())};
    if (words.size() >= 2 && is_bare_key(words[words.size() - 2].text)) {
        const Word& previous = words[words.size() - 2];
        return {text.substr(0, previous.start), kind_of_word(previous.text), last.text};
    }
    return {text.substr(0, last.start), std::nullopt, last.text};
}

bool name_matches(std::string_view a, std::string_view b) { return pages::unicode_lower(a) == pages::unicode_lower(b); }

std::optional<discord::model::Id> date_to_snowflake(date::local_days day, const date::time_zone* zone) {
    std::chrono::sys_seconds midnight;
    if (zone) {
        const date::local_info info = zone->get_info(date::local_seconds(day));
        // Where clocks jump forward at midnight the day has no such moment, and no id is given.
        // Where midnight comes twice, the earlier one is taken. Without a zone the day is counted
        // in UTC.
        if (info.result == date::local_info::nonexistent) return std::nullopt;
        midnight = zone->to_sys(date::local_seconds(day), date::choose::earliest);
    } else {
        midnight = std::chrono::sys_seconds(day.time_since_epoch());
    }
    constexpr std::int64_t kEpoch = 1420070400000;
    const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(midnight.time_since_epoch()).count();
    // Guards the cast below: an earlier day would give a negative difference, which wraps to a
    // huge id.
    if (ms < kEpoch) return std::nullopt;
    // The low 22 bits stay zero, which makes this the lowest id of its millisecond; one
    // millisecond after kEpoch gives 4194304.
    return discord::model::Id(static_cast<std::uint64_t>(ms - kEpoch) << 22);
}

std::expected<discord::http::SearchQuery, std::string> build_query(std::string_view text, const QueryLookups& lookups) {
    discord::http::SearchQuery query;
    std::vector<std::string> words;
    std::optional<bool> pinned;
    for (const Token& token : parse_tokens(util::trim_white_space(text))) {
        if (!token.kind) {
            words.push_back(token.text);
            continue;
        }
        if (token.text.empty()) continue;  // a bare key asks for nothing
        switch (*token.kind) {
        case TokenKind::from:
        case TokenKind::mentions: {
            // A lookup that was not supplied counts as finding nobody, so the search stops with
            // the message below.
            const auto id = lookups.find_user ? lookups.find_user(without_leading(token.text, '@')) : std::nullopt;
            if (!id) return std::unexpected(i18n::tr_args("Couldn't find anyone called {name}.", {{"name", in_quotes(token.text)}}));
            (*token.kind == TokenKind::from ? query.author_ids : query.mentions).push_back(*id);
            break;
        }
        case TokenKind::in: {
            const std::string name = without_leading(token.text, '#');
            const auto id = lookups.find_channel ? lookups.find_channel(name) : std::nullopt;
            if (!id) return std::unexpected(i18n::tr_args("Couldn't find a channel called {name}.", {{"name", in_quotes(name)}}));
            query.channel_ids.push_back(*id);
            break;
        }
        case TokenKind::has: {
            const auto kind = std::ranges::find_if(kHasKinds, [&](std::string_view k) { return name_matches(k, token.text); });
            if (kind == kHasKinds.end()) {
                std::string all;
                for (const auto k : kHasKinds) all += (all.empty() ? "" : ", ") + std::string(k);
                return std::unexpected(i18n::tr_args("has: can be {kinds}.", {{"kinds", all}}));
            }
            // The service is sent \"snapshot\" for what the user types as \"forward\"; the other
            // kinds go out in the table's spelling, whatever case was typed.
            query.has.push_back(*kind == "forward" ? "snapshot" : std::string(*kind));
            break;
        }
        case TokenKind::before:
        case TokenKind::during:
        case TokenKind::after: {
            const auto day = read_date(token.text);
            if (!day)
                return std::unexpected(i18n::tr_args("{text} isn't a date. Dates look like {example}.",
                                                     {{"text", in_quotes(token.text)},
                                                      {"example", date::format("%Y-%m-%d", lookups.today)}}));
            const auto start = date_to_snowflake(*day, lookups.zone);
            // The next day's midnight is the far edge of the day. before: takes the day's start as
            // upper bound and after: takes this edge as lower bound, so both leave the named day
            // out; during: uses the two together.
            const auto end = date_to_snowflake(*day + date::days(1), lookups.zone);
            if (*token.kind == TokenKind::before && start) narrow_max(query.max_id, *start);
            if (*token.kind == TokenKind::during) {
                if (start) narrow_min(query.min_id, *start);
                if (end) narrow_max(query.max_id, *end);
            }
            if (*token.kind == TokenKind::after && end) narrow_min(query.min_id, *end);
            break;
        }
        case TokenKind::pinned: {
            const std::string value = pages::unicode_lower(token.text);
            if (value != "true" && value != "false") return std::unexpected(std::string(i18n::tr("pinned: is true or false.")));
            // Once true is seen it stays: \"pinned:false pinned:true\" and the reverse both end as
            // true.
            if (!pinned || !*pinned) pinned = value == "true";
            break;
        }
        case TokenKind::author_type: {
            std::optional<std::string> type;
            for (const char* t : {"user", "bot", "webhook"})
                if (name_matches(t, token.text)) type = t;
            if (!type) return std::unexpected(std::string(i18n::tr("authorType: is user, bot or webhook.")));
            query.author_types.push_back(*type);
            break;
        }
        }
    }
    // Plain words are joined with single spaces, so filters between them and runs of white space
    // leave no trace in the content.
    for (const auto& word : words) query.content += (query.content.empty() ? "" : " ") + word;
    query.pinned = pinned;
    return query;
}

}  // namespace kestrava::search
