#pragma once
// One entry of the search box's suggestion pop-up: a filter to start typing,
// a person, a channel or a value.

#include <cstdint>
#include <string>
#include <variant>

#include "discord/model/user.hpp"

namespace kestrava::search {

inline constexpr std::uint8_t kMoreFilters = 255;
inline constexpr std::size_t kMaxSuggestions = 10;

struct FilterEntry {
    std::string description{};
    std::string key{};
    std::string hint{};
    std::string icon{};
    std::uint8_t kind = 0;
};
struct UserEntry {
    discord::model::User user{};
    std::uint8_t rank = 0;  // 0 a name starts with the text, 1 contains it
};
struct ChannelEntry {
    std::string name{};
};
struct ValueEntry {
    std::string text{};
};
using SearchSuggestion = std::variant<FilterEntry, UserEntry, ChannelEntry, ValueEntry>;

}  // namespace kestrava::search
