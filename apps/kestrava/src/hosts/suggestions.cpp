#include "hosts/suggestions.hpp"

#include <algorithm>

#include "picker/name_match.hpp"
#include "picker/text_rules.hpp"
#include "util/utf8.hpp"

namespace kestrava::hosts {
namespace {

// Byte offsets of each character of UTF-8 text, with the text's end last.
std::vector<std::size_t> char_offsets(std::string_view text) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < text.size(); i += util::utf8_step(text, i).length) out.push_back(i);
    out.push_back(text.size());
    return out;
}

template <class Rank>
std::vector<std::size_t> ranked(std::size_t count, std::size_t cap, Rank rank_of) {
    std::vector<std::pair<std::uint8_t, std::size_t>> hits;
    for (std::size_t i = 0; i < count; ++i)
        if (const auto rank = rank_of(i)) hits.emplace_back(*rank, i);
    std::ranges::stable_sort(hits, {}, &std::pair<std::uint8_t, std::size_t>::first);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < std::min(cap, hits.size()); ++i) out.push_back(hits[i].second);
    return out;
}

}  // namespace

float suggestion_row_height(SuggestionRow row) {
    switch (row) {
        case SuggestionRow::person: return 40.0f;
        case SuggestionRow::emoji: return 31.0f;
        default: return 36.0f;
    }
}

int suggestion_group(SuggestionRow row) {
    switch (row) {
        case SuggestionRow::person: return 0;
        case SuggestionRow::everyone:
        case SuggestionRow::here: return 1;
        case SuggestionRow::role: return 2;
        default: return 3;
    }
}


std::vector<std::size_t> rank_people(std::span<const Candidate> people, std::string_view query) {
    return ranked(people.size(), kMaxPeopleSuggestions, [&](std::size_t i) {
        return ui::expression::match_names_rank(query, people[i].names);
    });
}

std::vector<std::size_t> rank_channels(std::span<const std::optional<std::string>> channel_names, std::string_view query) {
    return ranked(channel_names.size(), kMaxChannelSuggestions, [&](std::size_t i) {
        return ui::expression::fuzzy_name_match(query, channel_names[i]);
    });
}

bool custom_emoji_allowed(const EmojiRights& rights, bool from_this_server, bool animated, bool managed) {
    if (from_this_server && rights.in_server) return rights.premium || !animated;
    if (!rights.other_servers_allowed) return false;
    return rights.premium || (!animated && managed);
}

std::optional<std::uint8_t> emoji_name_rank(std::string_view name, std::string_view query) {
    const std::string lower = ui::expression::lower_unicode(name);
    if (lower == query) return 0;
    if (lower.starts_with(query)) return 1;
    if (lower.find(query) != std::string::npos) return 2;
    return std::nullopt;
}

std::vector<std::size_t> order_emoji(std::vector<RankedEmoji> emoji) {
    std::ranges::stable_sort(emoji, {}, [](const RankedEmoji& e) { return std::pair(e.rank, e.source); });
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < std::min(kMaxEmojiSuggestions, emoji.size()); ++i) out.push_back(emoji[i].index);
    return out;
}

float suggestion_popup_height(bool has_header, std::span<const SuggestionRow> rows) {
    float height = has_header ? 42.7f : 0.0f;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && suggestion_group(rows[i]) != suggestion_group(rows[i - 1])) height += 17.0f;
        height += suggestion_row_height(rows[i]);
    }
    return height + (has_header ? 8.0f : 16.0f);
}

std::optional<AcceptedText> accept_suggestion(std::string_view text, std::size_t start, std::size_t end,
                                              char32_t trigger, std::string_view inserted) {
    const std::vector<std::size_t> at = char_offsets(text);
    const std::size_t length = at.size() - 1;
    if (end > length || start >= length || start > end || util::utf8_decode(text, at[start]).code_point != trigger) return std::nullopt;
    std::size_t rest = end;
    if (rest < length && text[at[rest]] == ' ') ++rest;
    AcceptedText out;
    out.text.append(text.substr(0, at[start])).append(inserted);
    out.cursor = start + (char_offsets(inserted).size() - 1);
    out.text.append(text.substr(at[rest]));
    return out;
}

}  // namespace kestrava::hosts
