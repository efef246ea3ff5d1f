// My notification settings: one entry per guild, one for direct messages.

#include <boost/json/value.hpp>

#include "store/json_read.hpp"
#include "store/store.hpp"

namespace kestrava {

using namespace store;

namespace {

// Tested on direct-message overrides only; a guild's channel overrides keep their flags as a raw
// number in channel_flags.
constexpr std::uint64_t kPinnedDmFlag = 0x800;

// Works in both directions, so an update that turns a setting off also removes the id. Repeating
// the same update changes nothing.
template <class Set>
void set_membership(Set& set, Id id, bool present) {
    if (present)
        set.insert(id);
    else
        set.erase(id);
}

}  // namespace

// Takes one entry, for a guild or for direct messages, and writes it over what the store holds.
// Channels that the entry's overrides don't name keep their stored values.
void Store::apply_user_guild_settings(const json::value& entry) {
    note_change(Domain::settings);
    const auto* overrides = as_array(member(entry, "channel_overrides"));

    // Mute and end time of one override, the same for guild and DM entries.
    auto apply_override_mute = [&](Id channel_id, const json::value& override_entry) {
        set_membership(muted_channels, channel_id, is_true(member(override_entry, "muted")));
        // A mute without an end time must drop the old one, or a timed mute made indefinite would
        // keep its earlier end.
        if (auto end = as_text(member(override_entry, "mute_config", "end_time")))
            channel_mute_ends.insert_or_assign(channel_id, std::string(*end));
        else
            channel_mute_ends.erase(channel_id);
    };

    auto guild_id = read_id(member(entry, "guild_id"));
    // Without a guild id the entry is the one for direct messages, which has only overrides to
    // apply.
    if (!guild_id) {
        if (overrides == nullptr) return;
        for (const auto& override_entry : *overrides) {
            auto channel_id = read_id(member(override_entry, "channel_id"));
            if (!channel_id) continue;
            apply_override_mute(*channel_id, override_entry);
            // Missing flags count as 0, which also unpins the channel. Flags of 0x810 contain the
            // 0x800 bit and pin it.
            std::uint64_t flags = as_count(member(override_entry, "flags")).value_or(0);
            dm_channel_flags.insert_or_assign(*channel_id, flags);
            set_membership(pinned_dms, *channel_id, (flags & kPinnedDmFlag) != 0);
        }
        return;
    }

    set_membership(muted_guilds, *guild_id, is_true(member(entry, "muted")));
    set_membership(hide_muted_guilds, *guild_id, is_true(member(entry, "hide_muted_channels")));
    // Stored only when the entry has a number; otherwise the guild's earlier level stays.
    if (auto level = as_count(member(entry, "message_notifications")))
        guild_notify_levels.insert_or_assign(*guild_id, static_cast<std::uint8_t>(*level));

    // Built from scratch and stored whole, so a field the entry lacks gets its fallback here and
    // not its previous value.
    GuildSettings settings;
    settings.suppress_everyone = is_true(member(entry, "suppress_everyone"));
    settings.suppress_roles = is_true(member(entry, "suppress_roles"));
    settings.mute_scheduled_events = is_true(member(entry, "mute_scheduled_events"));
    // Tested the other way round from its neighbours: push stays on unless the entry turns it off.
    settings.mobile_push = !is_false(member(entry, "mobile_push"));
    settings.notify_highlights = static_cast<std::uint8_t>(as_count(member(entry, "notify_highlights")).value_or(0));
    settings.flags = as_count(member(entry, "flags")).value_or(0);
    if (auto end = as_text(member(entry, "mute_config", "end_time"))) settings.mute_end = std::string(*end);
    guild_settings.insert_or_assign(*guild_id, std::move(settings));

    if (overrides == nullptr) return;
    for (const auto& override_entry : *overrides) {
        auto channel_id = read_id(member(override_entry, "channel_id"));
        if (!channel_id) continue;
        channel_flags.insert_or_assign(*channel_id, as_count(member(override_entry, "flags")).value_or(0));
        apply_override_mute(*channel_id, override_entry);
        // Only 0 to 2 are kept as the channel's own level. A 3 or a missing level erases it, so a
        // lookup finds no entry for the channel.
        auto level = as_count(member(override_entry, "message_notifications"));
        if (level && *level <= 2)
            channel_notify_levels.insert_or_assign(*channel_id, static_cast<std::uint8_t>(*level));
        else
            channel_notify_levels.erase(*channel_id);
    }
}

}  // namespace kestrava
