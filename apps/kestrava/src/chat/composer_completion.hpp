#pragma once
// Completing the word at the composer's caret: which "@", "#" or ":" word is
// being typed, the suggestions the store offers for it (people, group
// mentions, roles, channels, emoji), and the text an accepted one inserts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/user.hpp"
#include "hosts/suggestions.hpp"
#include "store/store.hpp"

namespace kestrava::chat {

struct CompletionTrigger {
    std::size_t start = 0;  // character index of the trigger
    char32_t trigger = 0;   // '@', '#' or ':'
    std::string query;      // between the trigger and the caret
    bool operator==(const CompletionTrigger&) const = default;
};

// The word before `caret` (in characters) when it starts with "@", "#" or ":"
// and is at most 33 characters long; ":" needs a query of two or more
// letters, digits, "+" or "_".
std::optional<CompletionTrigger> completion_trigger(std::string_view text, std::size_t caret);

struct CompletionSuggestion {
    hosts::SuggestionRow kind = hosts::SuggestionRow::person;
    std::string left;      // the name shown
    std::string right;     // the hint at the right edge
    std::string inserted;  // replaces the typed word; ends in a space
    std::optional<std::uint32_t> colour;  // a role's 0xRRGGBB
    std::optional<discord::model::User> user;
    std::optional<discord::model::ChannelType> channel_type;
    std::optional<std::string> emoji_image;  // the emoji's picture address
    bool unicode_emoji = false;  // `inserted` is a Unicode emoji and its space
};

struct Completions {
    std::optional<std::string> header;
    std::vector<CompletionSuggestion> suggestions;
};

// The suggestions for `trigger` typed in `channel_id`'s composer, in the
// order shown: each kind ranked and cut to its cap; Unicode emoji in
// `skin_tone` (0: none) where they take one.
Completions build_completions(const Store& store, discord::model::Id channel_id, const CompletionTrigger& trigger,
                              std::uint8_t skin_tone = 0);

// Other servers' emoji may be used in the channel: always in conversations,
// else by the channel's permission (allowed while it is not known).
bool may_use_external_emoji(const Store& store, const discord::model::Channel& channel);

// Channel and category names as shown: the katakana middle dots become " · ".
std::string dot_separators(std::string_view text);

}  // namespace kestrava::chat
