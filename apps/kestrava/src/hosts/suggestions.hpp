#pragma once
// The composer's suggestion pop-up (people and roles, emoji, channels): the
// ranked lists with their caps, the pop-up's height and how accepting a
// suggestion rewrites the composer text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrava::hosts {

inline constexpr std::size_t kMaxEmojiSuggestions = 10;
inline constexpr std::size_t kMaxPeopleSuggestions = 10;
inline constexpr std::size_t kMaxRoleSuggestions = 5;
inline constexpr std::size_t kMaxChannelSuggestions = 10;

// One candidate before ranking: the names it can be found by (already known
// to the caller) and its position in the caller's list.
struct Candidate {
    std::vector<std::string_view> names;
    std::size_t index = 0;
};

// Indices of the people whose names begin with (first) or contain the
// lower-case query, in the given order within each rank, at most 10.
std::vector<std::size_t> rank_people(std::span<const Candidate> people, std::string_view query);

// Indices of the channels whose names begin with, contain, or hold the query's
// characters in order (ranks 0, 1, 2), stable within each rank, at most 10.
std::vector<std::size_t> rank_channels(std::span<const std::optional<std::string>> channel_names, std::string_view query);

// Which custom emoji the user may send here.
struct EmojiRights {
    bool in_server = false;
    bool premium = false;
    bool other_servers_allowed = false;  // in this channel
};
bool custom_emoji_allowed(const EmojiRights& rights, bool from_this_server, bool animated, bool managed);

// An emoji name against the lower-case query: 0 equal, 1 begins, 2 contains.
std::optional<std::uint8_t> emoji_name_rank(std::string_view name, std::string_view query);

// One ranked emoji: source 0 this server, 1 Unicode, 2 another server.
struct RankedEmoji {
    std::uint8_t rank = 0;
    std::uint8_t source = 0;
    std::size_t index = 0;
};
// Stable by (rank, source), at most 10.
std::vector<std::size_t> order_emoji(std::vector<RankedEmoji> emoji);

// The row kinds of the pop-up, for its height.
enum class SuggestionRow : std::uint8_t { person, role, everyone, here, channel, emoji };

// A row's height: 40 for people, 31 for emoji, 36 for the others.
float suggestion_row_height(SuggestionRow row);
// Rows of different groups (people; the group mentions; roles; channels and
// emoji) have a separator between them.
int suggestion_group(SuggestionRow row);

// Header 42.7 points (when shown), a 17-point separator between rows of
// different groups, rows by kind, 8 points of margin (16 without a header).
float suggestion_popup_height(bool has_header, std::span<const SuggestionRow> rows);

struct AcceptedText {
    std::string text;
    std::size_t cursor = 0;  // in characters, after the inserted text
};

// The composer text with the word from `start` (the trigger, in characters) to
// `end` replaced by `inserted`; a space right after the word is dropped since
// `inserted` ends in one. None when the trigger is no longer at `start`.
std::optional<AcceptedText> accept_suggestion(std::string_view text, std::size_t start, std::size_t end,
                                              char32_t trigger, std::string_view inserted);

}  // namespace kestrava::hosts
