#pragma once
// The six maps derived from the emoji tables, each built on its first use.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kestrava::emoji {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
// Keyed by views into the emoji tables, which live as long as the program.
template <class Value>
using TableKeyMap = std::unordered_map<std::string_view, Value, TextHash, std::equal_to<>>;

struct AliasesAndKeywords {
    std::string_view aliases;
    std::string_view keywords;
};

// Code without "fe0f" parts → preferred shortcode ("thumbsup" and "thumbsdown" win).
const TextMap<std::string_view>& shortcode_by_code();
// Shortcode → code as stored.
const TableKeyMap<std::string_view>& code_by_shortcode();
// Emoji without U+FE0F → primary name.
const TextMap<std::string_view>& name_by_emoji();
const TextMap<AliasesAndKeywords>& keywords_by_emoji();
// Alias words first (the first emoji keeps a name), then primary names, which overwrite.
const TableKeyMap<std::string_view>& emoji_by_name();
// Base emoji without U+FE0F → variants for tones 1..5.
const TextMap<std::array<std::string_view, 5>>& skin_tones();

}  // namespace kestrava::emoji
