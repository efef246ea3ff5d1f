#pragma once
// The channel list's rules without a window: glyphs, the collapsed-category
// rule, the opened thread listed under its channel, who is typing, the order
// of voice participants, member requests in batches, row heights, the banner
// and badge of a server, and the per-server scroll restore.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/guild.hpp"
#include "discord/model/id.hpp"
#include "discord/model/kinds.hpp"
#include "store/records.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

using discord::model::ChannelType;
using discord::model::Id;

// The icon-font glyph of a channel row; `locked` for a channel hidden from @everyone.
std::string_view channel_glyph(ChannelType type, bool locked);
bool is_voice_like(ChannelType type);

// What decides whether a row of a collapsed category still shows.
struct RowFacts {
    bool unread = false;
    bool selected = false;
    std::uint32_t mentions = 0;
};
// A row of a collapsed category shows only when unread, selected or mentioned.
bool shown_under_category(std::optional<Id> category, std::span<const Id> collapsed, const RowFacts& facts);
// The category goes when collapsed, else comes in.
void toggle_collapsed(std::vector<Id>& collapsed, Id category);

// The opened thread's row when the store's list lacks it, and the index it
// takes in the list: first under its parent channel. None when nothing is to
// be inserted.
struct InsertedRow {
    std::size_t at = 0;
    SidebarRow row;
};
std::optional<InsertedRow> open_thread_row(std::span<const SidebarRow> rows, const Store& store, Id guild_id,
                                           std::optional<Id> open_channel);

// Typing lasts this long after its start.
inline constexpr std::chrono::seconds kTypingLifetime{10};
// The names of those typing now: not me, not blocked, started at most 10 s
// ago (a start in the future counts in full). `remaining` is lowered to the
// shortest time left among them.
std::vector<std::string> typing_names(std::span<const TypingEntry> entries, std::optional<Id> me,
                                      const std::function<bool(Id)>& blocked, MonotonicTime now,
                                      std::chrono::steady_clock::duration& remaining);
// "A is typing…", "A and B are typing…", "Several people are typing…"; empty for none.
std::string typing_text(std::span<const std::string> names);

// People who stream first, the store's order otherwise.
void sort_participants_streaming_first(std::vector<Id>& users, const std::function<bool(Id)>& streaming);

// The people in the server's voice channels the store lacks and has not asked
// for, in batches of at most 100; each is marked as asked for.
std::vector<std::vector<Id>> take_member_requests(Store& store, Id guild_id);

// Row heights by interface density (0 compact, 1 default, 2 spacious).
float channel_row_height(std::uint8_t density);
float participant_row_height(std::uint8_t density);
float dm_row_height(std::uint8_t density);
float home_entry_height(std::uint8_t density);
// The list header's conversation search button and a server's title row.
float header_search_height(std::uint8_t density);
float header_title_height(std::uint8_t density);

// The banner and the header over it at a list offset.
struct BannerLook {
    float opacity = 0;
    float shift = 0;
    float header_solidity = 1;
};
BannerLook banner_look(float offset);
// Whether the server's features list holds `name` exactly.
bool guild_has_feature(const discord::model::Guild& guild, std::string_view name);
// The banner's address, when the server shows one.
std::optional<std::string> banner_url(const discord::model::Guild& guild);
// 2 verified, 1 boosted community, 0 community, 255 none.
std::uint8_t guild_badge_kind(const discord::model::Guild& guild);

// The scroll offset remembered for a server, brought back once per run.
struct ScrollKey {
    std::optional<Id> guild;
    bool operator==(const ScrollKey&) const = default;
};
struct PendingRestore {
    ScrollKey key;
    float target = 0;
    MonotonicTime started;
};
inline constexpr std::chrono::seconds kRestoreGiveUp{5};
// Whether a restore ends: reached, the user scrolls, or it has run too long.
bool restore_ends(float offset, const PendingRestore& pending, bool user_scrolling, MonotonicTime now);

}  // namespace kestrava::nav

namespace kestrava::nav {
// A voice-like row shows its people against the user limit when the limit is
// 1 to 9999 and, with my server permissions known, the channel lets me connect.
bool shows_participant_count(std::uint32_t user_limit, bool my_permissions_known,
                             std::optional<std::uint64_t> channel_permissions);
}  // namespace kestrava::nav
