/*
 * Computes what the rail shows from synced folders, the store and tile positions, mostly as pure
 * functions. Only toggle_folder has an effect beyond its result: it changes the caller's set and
 * then saves it. The home badge is the sum of two scans of the store, and the pill that new_pills
 * finds supplies the tile top that new_pill_scroll takes.
 */
#include "nav/rail_model.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "persistence/nav_state.hpp"
#include "store/store.hpp"
#include "ui/image_url.hpp"

namespace kestrava::nav {

std::vector<RailEntry> rail_entries(std::span<const Id> guild_order,
                                    std::span<const discord::settings_proto::Folder> folders,
                                    const std::function<bool(Id)>& known) {
    std::vector<RailEntry> in_folders;
    std::unordered_set<std::uint64_t> placed;
    for (const auto& folder : folders) {
        RailEntry entry{.folder_id = folder.id, .name = folder.name, .colour = folder.color, .guild_ids = {}};
        for (const auto raw : folder.guild_ids) {
            if (!known(Id(raw))) continue;
            // Only known servers are marked as placed. An id that is skipped here but appears in
            // `guild_order` therefore still gets a single entry, as that order is not filtered
            // through `known`.
            entry.guild_ids.push_back(Id(raw));
            placed.insert(raw);
        }
        if (!entry.guild_ids.empty()) in_folders.push_back(std::move(entry));
    }
    // Folders are gathered first because the singles depend on the finished `placed` set, yet they
    // are appended last to keep them below the singles.
    std::vector<RailEntry> entries;
    for (const Id id : guild_order)
        if (!placed.contains(id.get())) {
            RailEntry single;
            single.guild_ids = {id};
            entries.push_back(std::move(single));
        }
    entries.insert(entries.end(), std::make_move_iterator(in_folders.begin()),
                   std::make_move_iterator(in_folders.end()));
    return entries;
}

std::uint32_t cdn_icon_size(float wanted_pixels) {
    static constexpr std::array<std::uint32_t, 25> sizes{16,  20,  22,  24,  28,  32,  40,  44,  48,
                                                         56,  60,  64,  80,  96,  100, 128, 160, 240,
                                                         256, 300, 320, 480, 512, 600, 640};
    const double rounded = std::round(static_cast<double>(wanted_pixels));  // halves away from zero
    // Converting a NaN, negative or too large floating value to an unsigned integer is undefined,
    // so it is brought into range first. NaN and negatives become 0, which then picks size 16.
    const double clamped =
        std::isnan(rounded) ? 0.0 : std::clamp(rounded, 0.0, double(std::numeric_limits<std::uint32_t>::max()));
    const auto wanted = static_cast<std::uint32_t>(clamped);
    // The binary search needs `sizes` in ascending order. It picks the smallest size not below the
    // wanted one: 40.5 rounds to 41 and gives 44, while 641 is past the table and gives 1024.
    const auto found = std::ranges::lower_bound(sizes, wanted);
    return found == sizes.end() ? 1024 : *found;
}

std::string guild_icon_url(Id guild_id, std::string_view icon_hash, std::uint32_t size) {
    return ui::cdn_prefix() + "icons/" + guild_id.to_string() + "/" + std::string(icon_hash) +
           ".png?size=" + std::to_string(size);
}

std::string count_text(std::uint32_t count) { return count < 100 ? std::to_string(count) : "99+"; }

// Adds 8 points around the text but never goes below 16, so a text 6 wide gives 16 and one 12 wide
// gives 20.
float mention_badge_width(float text_width) { return std::max(text_width + 8.0f, 16.0f); }

float pill_half_height(bool selected, bool hovered, bool unread) {
    if (selected) return 20;
    if (hovered) return 10;
    return unread ? 4 : 0;
}

float folder_pill_half_height(bool hovered, bool unread) { return pill_half_height(false, hovered, unread); }

std::uint32_t incoming_friend_requests(const Store& store) {
    std::uint32_t count = 0;
    for (const auto& [id, relationship] : store.relationships)
        if (relationship.type == discord::model::RelationshipType::incoming_request) ++count;
    return count;
}

std::uint32_t message_request_count(const Store& store) {
    std::uint32_t count = 0;
    for (const auto& [id, channel] : store.channels)
        if (channel.is_message_request && !channel.is_spam) ++count;
    return count;
}

std::uint32_t home_badge_count(const Store& store) {
    return incoming_friend_requests(store) + message_request_count(store);
}

void toggle_folder(std::unordered_set<std::uint64_t>& open, std::uint64_t folder_id,
                   const std::optional<std::filesystem::path>& account_dir) {
    // erase returns the number of ids removed, so 0 means the folder was closed and is now opened.
    // The set must change before the save, which writes its new contents.
    if (!open.erase(folder_id)) open.insert(folder_id);
    open_folders::save(account_dir, open);
}

NewPills new_pills(std::span<const TileSpan> mention_tiles, float inner_top, float inner_bottom) {
    NewPills pills;
    for (const auto& tile : mention_tiles) {
        // A tile counts as below when less than 24 points of it reach into view; with the bottom
        // at 400, a top of 380 qualifies and 376 does not. The smallest such top is the nearest,
        // while above the view it is the largest.
        if (tile.top > inner_bottom - 24 && (!pills.below || tile.top < *pills.below)) pills.below = tile.top;
        if (tile.bottom < inner_top + 8 && (!pills.above || tile.top > *pills.above)) pills.above = tile.top;
    }
    return pills;
}

float new_pill_scroll(float target_top, float inner_top, float inner_bottom) {
    // The 20 is half of a 40 point tile. For a view from 0 to 400 and a top of 500, the tile's
    // centre at 520 is 320 below the middle, so the result is 320.
    return target_top - (inner_top + inner_bottom) / 2 + 20;
}

}  // namespace kestrava::nav
