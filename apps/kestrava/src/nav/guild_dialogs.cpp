/*
 * Turns the store's channel, permission and notification maps into sorted rows for the server
 * dialogs, and writes an override change back into those maps. The reading functions skip ids
 * whose channel is not in the store, so a partly filled store gives fewer rows rather than an
 * error. override_candidates takes the result of override_rows as its exclusion list, so both
 * should be taken from the same state of the store. apply_channel_override changes the store first
 * and then builds the JSON patch for the caller to send.
 */
#include "nav/guild_dialogs.hpp"

#include <algorithm>

#include "i18n/upper_case.hpp"
#include "store/revisions.hpp"
#include "store/store.hpp"

namespace kestrava::nav {

bool may_view(const Store& store, const discord::model::Channel& channel) {
    if (!channel.guild_id) return true;
    const auto base = store.my_guild_permissions(*channel.guild_id);
    if (!base) return true;
    const auto permissions = store.channel_permissions(channel, *base);
    // The server-wide set is the base for working out the channel's own. Either lookup can come
    // back empty, and the channel then counts as visible, so missing data does not hide it.
    return !permissions || (*permissions & permission::view_channel) != 0;
}

std::vector<ActiveThread> active_thread_rows(const Store& store, Id guild_id) {
    std::vector<ActiveThread> rows;
    for (const auto& [id, channel] : store.channels) {
        if (channel.guild_id != guild_id || !discord::model::is_thread(channel.type)) continue;
        if (channel.thread_metadata && channel.thread_metadata->archived) continue;
        if (!channel.parent_id) continue;
        // Without its parent in the store a thread has no heading to sort under and nothing to
        // check viewing on, so it is left out.
        const auto parent = store.channels.find(*channel.parent_id);
        if (parent == store.channels.end()) continue;
        if (!may_view(store, parent->second)) continue;
        rows.push_back({store.channel_title(parent->second), store.channel_title(channel), id,
                        channel.message_count.value_or(0)});
    }
    // Ids grow with creation time, so the larger id is the newer thread: of 100 and 200 under one
    // parent, 200 comes first. Only the parent's name is compared, so threads of two parents with
    // the same name are mixed by id.
    std::ranges::stable_sort(rows, [](const ActiveThread& a, const ActiveThread& b) {
        if (a.parent_name != b.parent_name) return a.parent_name < b.parent_name;
        return a.id > b.id;
    });
    return rows;
}

std::string channel_label(const Store& store, const discord::model::Channel& channel) {
    std::string title = store.channel_title(channel);
    if (channel.type != discord::model::ChannelType::guild_category) return "# " + title;
    return i18n::upper_case(title);
}

namespace {

template <class Row>
void sort_by_label(std::vector<Row>& rows) {
    // Strings compare by byte and '#' lies below the letters, so "# zebra" sorts before a category
    // "ARCHIVE".
    std::ranges::stable_sort(rows, [](const Row& a, const Row& b) { return a.label < b.label; });
}

bool may_override(discord::model::ChannelType type) {
    using T = discord::model::ChannelType;
    // Listing the accepted types keeps threads, and a type added to the enum later, out of the
    // candidates until they are named here.
    switch (type) {
    case T::guild_text:
    case T::guild_voice:
    case T::guild_category:
    case T::guild_announcement:
    case T::guild_stage_voice:
    case T::guild_directory:
    case T::guild_forum:
    case T::guild_media:
    case T::unnamed_listed: return true;
    default: return false;
    }
}

}  // namespace

std::vector<OverrideRow> override_rows(const Store& store, Id guild_id) {
    std::vector<OverrideRow> rows;
    const auto guild = store.guilds.find(guild_id);
    if (guild == store.guilds.end()) return rows;
    for (const Id id : guild->second.channel_ids) {
        const auto level = store.channel_notify_levels.find(id);
        const bool muted = store.muted_channels.contains(id);
        // A level or a mute alone is enough for a row. A muted channel without a level gets
        // nullopt, which stays distinct from a level of 0.
        if (level == store.channel_notify_levels.end() && !muted) continue;
        const auto channel = store.channels.find(id);
        if (channel == store.channels.end()) continue;
        rows.push_back({channel_label(store, channel->second), id,
                        level == store.channel_notify_levels.end() ? std::nullopt : std::optional(level->second), muted});
    }
    sort_by_label(rows);
    return rows;
}

std::vector<OverrideCandidate> override_candidates(const Store& store, Id guild_id, std::span<const OverrideRow> rows) {
    std::vector<OverrideCandidate> candidates;
    const auto guild = store.guilds.find(guild_id);
    if (guild == store.guilds.end()) return candidates;
    for (const Id id : guild->second.channel_ids) {
        if (std::ranges::any_of(rows, [&](const OverrideRow& row) { return row.channel == id; })) continue;
        const auto channel = store.channels.find(id);
        if (channel == store.channels.end() || !may_override(channel->second.type) || !may_view(store, channel->second))
            continue;
        candidates.push_back({id, channel_label(store, channel->second)});
    }
    sort_by_label(candidates);
    return candidates;
}

std::optional<boost::json::value> apply_channel_override(Store& store, Id channel_id, const boost::json::object& change) {
    const auto channel = store.channels.find(channel_id);
    if (channel == store.channels.end() || !channel->second.guild_id) return std::nullopt;
    if (const auto* muted = change.if_contains("muted"); muted && muted->is_bool()) {
        if (muted->get_bool()) {
            store.muted_channels.insert(channel_id);
        } else {
            // The end time goes with the mute, so that a later mute does not pick up the old end.
            store.muted_channels.erase(channel_id);
            store.channel_mute_ends.erase(channel_id);
        }
    }
    if (const auto* level = change.if_contains("message_notifications")) {
        // Boost.JSON keeps signed and unsigned integers as separate kinds, so both are read into
        // one signed value. The range is tested before narrowing to a byte: 2 is stored, 3 erases
        // the own level, and -1 or a string leaves it as it was.
        const auto n = level->is_int64() ? std::optional(level->get_int64())
                       : level->is_uint64() ? std::optional(static_cast<std::int64_t>(level->get_uint64()))
                                            : std::nullopt;
        if (n && *n >= 0 && *n <= 2)
            store.channel_notify_levels[channel_id] = static_cast<std::uint8_t>(*n);
        else if (n && *n > 2)
            store.channel_notify_levels.erase(channel_id);
    }
    store.note_change(Domain::settings);
    boost::json::object overrides;
    // The change is sent on as given, including keys that did not touch the store above.
    overrides[channel_id.to_string()] = change;
    boost::json::object patches;
    patches[channel->second.guild_id->to_string()] = boost::json::object{{"channel_overrides", std::move(overrides)}};
    return boost::json::value(std::move(patches));
}

}  // namespace kestrava::nav
