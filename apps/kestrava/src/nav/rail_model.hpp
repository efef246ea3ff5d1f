#pragma once
// The server rail's rules without a window: which entries it lists, the CDN
// sizes and addresses of server icons, badge texts and pills, the home badge,
// the NEW pills that point at mentions out of sight, and expanded folders.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/settings_proto/user_settings.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

using discord::model::Id;

// One element of the rail below its fixed tiles: a real folder, or a plain
// group of servers shown one by one.
struct RailEntry {
    std::optional<std::uint64_t> folder_id;
    std::optional<std::string> name;
    std::optional<std::uint32_t> colour;  // 0xRRGGBB
    std::vector<Id> guild_ids;            // never empty
    bool operator==(const RailEntry&) const = default;
};

// Servers not in any synced folder first (in `guild_order`), then the folders
// with only the servers `known` holds; a folder left empty is dropped.
std::vector<RailEntry> rail_entries(std::span<const Id> guild_order,
                                    std::span<const discord::settings_proto::Folder> folders,
                                    const std::function<bool(Id)>& known);

// The CDN's icon size for a wanted size in pixels.
std::uint32_t cdn_icon_size(float wanted_pixels);
std::string guild_icon_url(Id guild_id, std::string_view icon_hash, std::uint32_t size);

// A badge's count: the number below 100, else "99+".
std::string count_text(std::uint32_t count);
// The mention badge's width for its text's width.
float mention_badge_width(float text_width);

// The side pill's half-height of a tile (0: none).
float pill_half_height(bool selected, bool hovered, bool unread);
// The closed folder tile has no selected state.
float folder_pill_half_height(bool hovered, bool unread);

// Incoming friend requests, and message requests not marked as spam.
std::uint32_t incoming_friend_requests(const Store& store);
std::uint32_t message_request_count(const Store& store);
// The home tile's badge: the two counts above together.
std::uint32_t home_badge_count(const Store& store);

// Expanded folders: the id goes when present, else comes in; then the set is
// written to open-folders.json in the account folder (none: not written).
void toggle_folder(std::unordered_set<std::uint64_t>& open, std::uint64_t folder_id,
                   const std::optional<std::filesystem::path>& account_dir);

// The NEW pills: the nearest mention tile below the visible part and the
// nearest above it, as tile tops.
struct TileSpan {
    float top = 0;
    float bottom = 0;
};
struct NewPills {
    std::optional<float> above;
    std::optional<float> below;
};
NewPills new_pills(std::span<const TileSpan> mention_tiles, float inner_top, float inner_bottom);
// The scroll that brings a tile at `target_top` to the middle of the rail.
float new_pill_scroll(float target_top, float inner_top, float inner_bottom);

}  // namespace kestrava::nav
