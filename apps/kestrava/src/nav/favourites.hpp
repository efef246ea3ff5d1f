#pragma once
// The favourites view of the list column: the favourite channels the user
// may see, grouped under favourite categories that can be collapsed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/settings_proto/user_settings.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

using discord::model::Id;

struct FavouriteRow {
    std::optional<Id> parent;
    std::optional<std::string> nickname;
    Id id;
    std::uint32_t position = 0;
    bool is_category = false;
    bool collapsed = false;
    bool operator==(const FavouriteRow&) const = default;
};

// The rail's Favourites tile: shown while the "Show Favourites server"
// setting is not off (unset counts as on) and a favourite channel is saved;
// unread when one of them is, with their mentions summed.
struct FavouritesTile {
    bool unread = false;
    std::uint32_t mentions = 0;
    bool operator==(const FavouritesTile&) const = default;
};
std::optional<FavouritesTile> favourites_tile(const Store& store);

// Every favourite category; a favourite channel only when the store holds
// it, it belongs to a server and I may view it (or my permissions are unknown).
std::vector<FavouriteRow> favourite_rows(const Store& store);

// A favourite category is collapsed when its id is in the set; else when its
// synced flag is set, unless the complement of its id is in the set.
bool favourite_collapsed(const FavouriteRow& category, std::span<const Id> collapsed);
// Collapsing stores the id and drops its complement; expanding the reverse.
void toggle_favourite_category(std::vector<Id>& collapsed, const FavouriteRow& category);

}  // namespace kestrava::nav
