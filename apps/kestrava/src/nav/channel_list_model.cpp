/*
 * Decides what the channel list shows, from glyphs and row heights to typing text and banners,
 * without drawing anything. Most functions work out a value from their arguments.
 * take_member_requests is the one that writes to the store, while a few others edit a vector or
 * duration the caller passes in. Rows for an opened thread are only proposed here, with the index
 * at which the caller is to insert them.
 */
#include "nav/channel_list_model.hpp"

#include <algorithm>
#include <cmath>

#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "ui/image_url.hpp"

namespace kestrava::nav {

bool guild_has_feature(const discord::model::Guild& guild, std::string_view name) {
    // A server whose features list is absent counts as having none.
    return guild.features && std::ranges::find(*guild.features, name) != guild.features->end();
}

namespace {

float by_density(std::uint8_t density, float compact, float normal, float spacious) {
    // A density other than 0 or 2 falls back to the normal size, out-of-range values included.
    return density == 0 ? compact : density == 2 ? spacious : normal;
}

}  // namespace

// Threads and stage channels look the same locked or not; a type without a case of its own takes
// the default pair.
std::string_view channel_glyph(ChannelType type, bool locked) {
    switch (type) {
    case ChannelType::guild_voice: return locked ? "\U000F1012" : "\U000F1010";
    case ChannelType::guild_announcement: return locked ? "\U000F1013" : "\U000F1002";
    case ChannelType::announcement_thread:
    case ChannelType::public_thread:
    case ChannelType::private_thread:
    case ChannelType::unnamed_thread: return "\U000F1005";
    case ChannelType::guild_stage_voice: return "\U000F1004";
    case ChannelType::guild_forum:
    case ChannelType::guild_media: return locked ? "\U000F1014" : "\U000F1003";
    default: return locked ? "\U000F1011" : "\U000F1001";
    }
}

bool is_voice_like(ChannelType type) {
    return type == ChannelType::guild_voice || type == ChannelType::guild_stage_voice;
}

bool shown_under_category(std::optional<Id> category, std::span<const Id> collapsed, const RowFacts& facts) {
    // A row outside any category can't be collapsed, so it shows whatever the facts say.
    if (!category || std::ranges::find(collapsed, *category) == collapsed.end()) return true;
    return facts.unread || facts.selected || facts.mentions > 0;
}

void toggle_collapsed(std::vector<Id>& collapsed, Id category) {
    const auto found = std::ranges::find(collapsed, category);
    if (found != collapsed.end())
        collapsed.erase(found);
    else
        collapsed.push_back(category);
}

std::optional<InsertedRow> open_thread_row(std::span<const SidebarRow> rows, const Store& store, Id guild_id,
                                           std::optional<Id> open_channel) {
    if (!open_channel) return std::nullopt;
    const auto thread = store.channels.find(*open_channel);
    // Only a known thread of this very server with a parent qualifies; the parent is read right
    // after this check.
    if (thread == store.channels.end() || !discord::model::is_thread(thread->second.type) ||
        thread->second.guild_id != guild_id || !thread->second.parent_id)
        return std::nullopt;
    const Id parent = *thread->second.parent_id;
    std::optional<std::size_t> parent_at;
    // The scan runs on after finding the parent, since the thread may be listed further down and
    // must not appear twice.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (const auto* listed = std::get_if<SidebarRow::Thread>(&rows[i].row); listed && listed->id == *open_channel)
            return std::nullopt;
        if (const auto* channel = std::get_if<SidebarRow::Channel>(&rows[i].row); channel && channel->id == parent)
            parent_at = i;
    }
    if (!parent_at) return std::nullopt;
    const auto& parent_row = std::get<SidebarRow::Channel>(rows[*parent_at].row);
    const std::size_t next = *parent_at + 1;
    // The new row goes ahead of the parent's listed threads, so it is the last one only when no
    // thread follows. With rows channel 5, thread 7 and an opened thread 8 under channel 5, it
    // goes in at index 1 with last = false.
    const bool last = next >= rows.size() || !std::holds_alternative<SidebarRow::Thread>(rows[next].row);
    return InsertedRow{.at = next,
                       .row = SidebarRow{SidebarRow::Thread{.last = last,
                                                            .id = *open_channel,
                                                            .title = store.channel_title(thread->second),
                                                            .category = parent_row.category}}};
}

std::vector<std::string> typing_names(std::span<const TypingEntry> entries, std::optional<Id> me,
                                      const std::function<bool(Id)>& blocked, MonotonicTime now,
                                      std::chrono::steady_clock::duration& remaining) {
    std::vector<std::string> names;
    names.reserve(4);
    for (const auto& entry : entries) {
        if (me && entry.user_id == *me) continue;
        if (blocked(entry.user_id)) continue;
        // A start later than now would give a negative age and stretch the time left beyond ten
        // seconds, so it counts as zero.
        const auto age = std::max(now - entry.started, std::chrono::steady_clock::duration::zero());
        if (age > kTypingLifetime) continue;
        // Only ever lowered, so the caller must set a starting value; it stays untouched when
        // nobody is typing. Starts 4 s and 7 s ago leave 6 s and 3 s, which gives 3 s, the moment
        // the first name has to go.
        remaining = std::min(remaining, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            kTypingLifetime - age));
        names.push_back(entry.name);
    }
    return names;
}

std::string typing_text(std::span<const std::string> names) {
    switch (names.size()) {
    case 0: return {};
    case 1: return i18n::tr_args("{name} is typing…", {{"name", names[0]}});
    case 2: return i18n::tr_args("{first} and {second} are typing…", {{"first", names[0]}, {"second", names[1]}});
    default: return std::string(i18n::tr("Several people are typing…"));
    }
}

void sort_participants_streaming_first(std::vector<Id>& users, const std::function<bool(Id)>& streaming) {
    // The stable form keeps the order within both groups: 1, 2, 3, 4 with 2 and 4 streaming
    // becomes 2, 4, 1, 3.
    std::ranges::stable_partition(users, streaming);
}

std::vector<std::vector<Id>> take_member_requests(Store& store, Id guild_id) {
    constexpr std::size_t kBatch = 100;
    const std::vector<Id> missing = store.voice_members_to_fetch(guild_id);
    std::vector<std::vector<Id>> batches;
    // 250 missing people give batches of 100, 100 and 50; none missing gives no batch at all.
    for (std::size_t at = 0; at < missing.size(); at += kBatch) {
        const auto end = std::min(missing.size(), at + kBatch);
        batches.emplace_back(missing.begin() + static_cast<std::ptrdiff_t>(at),
                             missing.begin() + static_cast<std::ptrdiff_t>(end));
        // People are marked when handed out, not when an answer arrives, so the caller has to send
        // every batch it gets.
        for (std::size_t i = at; i < end; ++i) store.requested_members.insert({guild_id, missing[i]});
    }
    return batches;
}

float channel_row_height(std::uint8_t density) { return by_density(density, 28, 34, 40); }
float participant_row_height(std::uint8_t density) { return by_density(density, 26, 32, 38); }
float dm_row_height(std::uint8_t density) { return by_density(density, 38, 44, 50); }
float home_entry_height(std::uint8_t density) { return by_density(density, 34, 40, 46); }
float header_search_height(std::uint8_t density) { return by_density(density, 26, 32, 38); }
float header_title_height(std::uint8_t density) { return by_density(density, 28, 34, 40); }

// At offset 0 the banner is fully opaque and the header clear. At 44 the opacity is 0.5, the shift
// 45 and the header long solid, as that takes only 14.67 points. The clamps hold the end values
// for negative offsets and for those past 88.
BannerLook banner_look(float offset) {
    return {.opacity = std::clamp(1.0f - offset / 88.0f, 0.0f, 1.0f),
            .shift = std::clamp(offset * 90.0f / 88.0f, 0.0f, 90.0f),
            .header_solidity = std::clamp(offset / 14.67f, 0.0f, 1.0f)};
}

std::optional<std::string> banner_url(const discord::model::Guild& guild) {
    if (!guild.banner) return std::nullopt;
    // A banner hash alone is not enough: the server also needs one of the two features or a
    // premium tier of at least 2. An absent tier doesn't qualify.
    const bool allowed = guild_has_feature(guild, "BANNER") || guild_has_feature(guild, "ANIMATED_BANNER") ||
                         (guild.premium_tier && *guild.premium_tier >= 2);
    if (!allowed) return std::nullopt;
    return ui::cdn_prefix() + "banners/" + guild.id.to_string() + "/" + *guild.banner + ".png?size=480";
}

std::uint8_t guild_badge_kind(const discord::model::Guild& guild) {
    // Verified is tested first and hides the community badge. Boosts count only for a community
    // server, so a boosted one without that feature gets 255.
    if (guild_has_feature(guild, "VERIFIED")) return 2;
    if (guild_has_feature(guild, "COMMUNITY")) return guild.premium_tier && *guild.premium_tier != 0 ? 1 : 0;
    return 255;
}

bool restore_ends(float offset, const PendingRestore& pending, bool user_scrolling, MonotonicTime now) {
    // Half a point of slack absorbs rounding in the offset. The time limit ends a restore whose
    // target can't be reached, for instance because the list has become shorter.
    return user_scrolling || std::fabs(offset - pending.target) <= 0.5f || now - pending.started > kRestoreGiveUp;
}

}  // namespace kestrava::nav

namespace kestrava::nav {
bool shows_participant_count(std::uint32_t user_limit, bool my_permissions_known,
                             std::optional<std::uint64_t> channel_permissions) {
    if (user_limit == 0 || user_limit >= 10000) return false;
    // Unknown permissions don't hide the count; it is hidden only when both are known and the
    // connect bit is clear.
    return !(my_permissions_known && channel_permissions && (*channel_permissions & permission::connect) == 0);
}
}  // namespace kestrava::nav
