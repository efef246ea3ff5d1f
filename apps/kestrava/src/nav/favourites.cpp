/*
 * Turns the saved favourites into the rail's tile and the rows of the list, and keeps which
 * categories are collapsed. The user's own choices live in one list of ids owned by the caller: an
 * id in it means collapsed, its bitwise complement means expanded in spite of the synced flag, and
 * a toggle swaps one for the other.
 */
#include "nav/favourites.hpp"

#include <algorithm>

#include "nav/guild_dialogs.hpp"
#include "store/store.hpp"

namespace kestrava::nav {

namespace {

bool contains(std::span<const Id> set, Id id) { return std::ranges::find(set, id) != set.end(); }

Id complement(Id id) { return Id(~id.get()); }

bool visible(const Store& store, Id channel_id) {
    const auto channel = store.channels.find(channel_id);
    return channel != store.channels.end() && channel->second.guild_id && may_view(store, channel->second);
}

}  // namespace

std::optional<FavouritesTile> favourites_tile(const Store& store) {
    if (!store.show_favorites.value_or(true)) return std::nullopt;
    std::optional<FavouritesTile> tile;
    for (const auto& favourite : store.favorites) {
        if (favourite.is_category) continue;
        // The first favourite that is no category creates the tile, so saved categories alone give
        // none.
        if (!tile) tile.emplace();
        const Id id(favourite.channel_id);
        tile->unread = tile->unread || store.channel_unread(id);
        tile->mentions += store.read_state_mentions(id);
    }
    return tile;
}

std::vector<FavouriteRow> favourite_rows(const Store& store) {
    std::vector<FavouriteRow> rows;
    for (const auto& favourite : store.favorites) {
        const Id id(favourite.channel_id);
        if (!favourite.is_category && !visible(store, id)) continue;
        // Filled by position: the last value lands in FavouriteRow::collapsed, so the order must
        // follow the struct.
        rows.push_back({favourite.parent_id ? std::optional(Id(*favourite.parent_id)) : std::nullopt,
                        favourite.nickname, id, favourite.position, favourite.is_category, favourite.field6_flag});
    }
    return rows;
}

bool favourite_collapsed(const FavouriteRow& category, std::span<const Id> collapsed) {
    if (contains(collapsed, category.id)) return true;
    return category.collapsed && !contains(collapsed, complement(category.id));
}

void toggle_favourite_category(std::vector<Id>& collapsed, const FavouriteRow& category) {
    // Read before the list changes. With id 5, the synced flag set and an empty list, the first
    // toggle stores ~5 (expanded); the second erases ~5 and stores 5.
    const bool now_collapsed = favourite_collapsed(category, collapsed);
    const Id add = now_collapsed ? complement(category.id) : category.id;
    const Id remove = now_collapsed ? category.id : complement(category.id);
    std::erase(collapsed, remove);
    if (!contains(collapsed, add)) collapsed.push_back(add);
}

}  // namespace kestrava::nav
