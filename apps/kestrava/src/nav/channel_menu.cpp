/*
 * Turns the store's view of one channel or category into context menu entries, and applies the
 * settings changes that such a menu can ask for. channel_menu_entries picks between two layouts: a
 * flat list for a channel, and six groups joined by separators for a category. The entry builders
 * read a const store and perform nothing; each choice carries a MenuAction payload for the caller
 * to act on. The two setters at the end take a mutable store and return the JSON patch that the
 * caller has to send, or nothing when there is none.
 */
#include "nav/channel_menu.hpp"

#include <algorithm>
#include <array>

#include <boost/json/object.hpp>

#include "i18n/i18n.hpp"
#include "nav/channel_list_model.hpp"
#include "nav/guild_dialogs.hpp"
#include "nav/guild_menu.hpp"
#include "store/store.hpp"

namespace kestrava::nav {

namespace {

using discord::model::ChannelType;

// Works on its own copy of the entry and returns it, so it can wrap action_entry directly. Only an
// Action fits: std::get throws std::bad_variant_access for a submenu, toggle, radio or separator.
// The same holds for with_icon.
MenuEntry danger(MenuEntry entry) {
    std::get<MenuEntry::Action>(entry.kind).danger = true;
    return entry;
}

MenuEntry with_icon(MenuEntry entry, std::string icon) {
    std::get<MenuEntry::Action>(entry.kind).icon = std::move(icon);
    return entry;
}

// No level, 0 and any value other than 1 or 2 read as "All Messages". The text comes back
// untranslated, so callers that build a description pass it through tr_runtime.
std::string_view level_text(std::optional<std::uint8_t> level) {
    if (level == 1) return i18n::marked("Only @mentions");
    if (level == 2) return i18n::marked("Nothing");
    return i18n::marked("All Messages");
}

// An empty result means the channel has no override. That differs from a stored 0, which is an
// override to all messages, so callers have to test for presence and not for a non-zero value.
std::optional<std::uint8_t> own_level(const Store& store, Id id) {
    const auto found = store.channel_notify_levels.find(id);
    return found == store.channel_notify_levels.end() ? std::nullopt : std::optional(found->second);
}

bool has_news(const Store& store, Id id) { return store.channel_unread(id) || store.read_state_mentions(id) > 0; }

}  // namespace

// An unknown guild gives an empty list, and channel ids the store does not hold are passed over.
// The pointers gathered here point into store.channels and are used only before the function
// returns.
std::vector<Id> guild_categories(const Store& store, Id guild_id) {
    std::vector<const discord::model::Channel*> categories;
    if (const auto guild = store.guilds.find(guild_id); guild != store.guilds.end())
        for (const Id id : guild->second.channel_ids)
            if (const auto found = store.channels.find(id);
                found != store.channels.end() && found->second.type == ChannelType::guild_category)
                categories.push_back(&found->second);
    // The id settles equal positions, so the order does not depend on channel_ids. Ids 7, 9 and 4
    // at positions 2, 0 and 2 come out as 9, 4, 7. The "Move to..." entries rely on this order for
    // their first and last category.
    std::ranges::sort(categories, [](const auto* a, const auto* b) {
        return a->position != b->position ? a->position < b->position : a->id < b->id;
    });
    std::vector<Id> ids;
    for (const auto* category : categories) ids.push_back(category->id);
    return ids;
}

std::vector<Id> category_channels(const Store& store, Id category_id) {
    std::vector<Id> ids;
    for (const auto& [id, channel] : store.channels)
        if (channel.parent_id == category_id) ids.push_back(id);
    // Then the threads under those channels.
    const std::size_t channels = ids.size();
    // Only the first `channels` ids are searched, so a thread added in this pass never counts as a
    // parent. The iterators are taken afresh on each turn because push_back may reallocate the
    // vector. Within each pass the order is that of store.channels, not the sidebar's.
    for (const auto& [id, channel] : store.channels)
        if (discord::model::is_thread(channel.type) && channel.parent_id &&
            std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(channels), *channel.parent_id) !=
                ids.begin() + static_cast<std::ptrdiff_t>(channels))
            ids.push_back(id);
    return ids;
}

MenuEntry channel_mute_entry(const Store& store, Id channel_id, std::string_view mute_label,
                             std::string_view unmute_label, SystemTime now, const date::time_zone* zone) {
    if (store.muted_channels.contains(channel_id)) {
        MenuEntry unmute = action_entry(unmute_label, MenuAction::of(MenuAction::unmute));
        // A muted channel without a recorded end keeps its unmute entry, just without the
        // description line.
        if (const auto end = store.channel_mute_ends.find(channel_id); end != store.channel_mute_ends.end())
            std::get<MenuEntry::Action>(unmute.kind).description = muted_until_text(end->second, now, zone);
        return unmute;
    }
    MenuEntry::Submenu submenu;
    submenu.label = std::string(mute_label);
    submenu.children = mute_entries(MenuAction::mute);
    return {std::move(submenu)};
}

// The inherited level is the parent's own override, else the guild's level, else 0. With no
// override here, 1 on the parent and 2 on the guild, the submenu reads "Only @mentions" and the
// default radio is selected.
MenuEntry channel_notification_entry(const Store& store, Id channel_id, std::string_view default_label) {
    const auto own = own_level(store, channel_id);
    std::uint8_t inherited = 0;
    const auto channel = store.channels.find(channel_id);
    const auto parent = channel == store.channels.end() ? std::nullopt : channel->second.parent_id;
    // This tests whether the parent has an override, not its value: a parent set to 0 still wins
    // over a guild level of 2.
    if (const auto from_parent = parent ? own_level(store, *parent) : std::nullopt)
        inherited = *from_parent;
    else if (channel != store.channels.end() && channel->second.guild_id)
        if (const auto level = store.guild_notify_levels.find(*channel->second.guild_id);
            level != store.guild_notify_levels.end())
            inherited = level->second;
    const auto radio = [](std::string_view label, std::optional<std::string> description, bool selected,
                          std::uint8_t level) {
        MenuEntry::Radio entry;
        entry.label = std::string(label);
        entry.description = std::move(description);
        entry.selected = selected;
        entry.payload = MenuAction::of(MenuAction::set_notifications, level);
        return MenuEntry{std::move(entry)};
    };
    MenuEntry::Submenu submenu;
    submenu.label = i18n::marked("Notification Settings");
    submenu.description = std::string(i18n::tr_runtime(level_text(own ? own : std::optional(inherited))));
    // The default choice sends 3, the value that removes the override, and shows the inherited
    // level as its description. An empty optional compares unequal to 0, so without an override
    // only this first radio is selected.
    submenu.children = {radio(default_label, std::string(i18n::tr_runtime(level_text(inherited))), !own, 3),
                        radio(i18n::marked("All Messages"), std::nullopt, own == 0, 0),
                        radio(i18n::marked("Only @mentions"), std::nullopt, own == 1, 1),
                        radio(i18n::marked("Nothing"), std::nullopt, own == 2, 2)};
    return {std::move(submenu)};
}

// Needs both the guild feature and the settings bit. A guild or settings record that the store
// does not hold counts as off.
bool community_filter_on(const Store& store, Id guild_id) {
    const auto guild = store.guilds.find(guild_id);
    if (guild == store.guilds.end() || !guild_has_feature(guild->second, "COMMUNITY")) return false;
    const auto settings = store.guild_settings.find(guild_id);
    return settings != store.guild_settings.end() && (settings->second.flags & 0x4000) != 0;
}

std::optional<std::vector<MenuEntry>> channel_menu_entries(const Store& store, Id channel_id,
                                                           std::span<const Id> collapsed, SystemTime now,
                                                           const date::time_zone* zone) {
    const auto found = store.channels.find(channel_id);
    if (found == store.channels.end() || !found->second.guild_id) return std::nullopt;
    const auto& channel = found->second;
    const Id guild_id = *channel.guild_id;
    const auto base = store.my_guild_permissions(guild_id);
    // When either permission look-up gives nothing, p is 0: the entries guarded by a permission
    // bit drop out, while reading, muting and copying stay.
    const std::uint64_t p = base ? store.channel_permissions(channel, *base).value_or(0) : 0;
    const MenuEntry separator{MenuEntry::Separator{}};
    std::vector<MenuEntry> entries;

    // This branch returns by itself, so everything after it deals with categories only.
    if (channel.type != ChannelType::guild_category) {
        const bool voice = is_voice_like(channel.type);
        entries.push_back(action_entry(i18n::marked("Mark As Read"), MenuAction::of(MenuAction::mark_read), has_news(store, channel_id)));
        entries.push_back(separator);
        // The same bit as kCreateInvite in channel_rows.cpp, but tested on this channel's own
        // permissions, where the sidebar tests the guild's. The menu and the row's button can
        // therefore differ.
        if (p & 0x1)
            entries.push_back(action_entry(voice ? i18n::marked("Invite to Voice") : i18n::marked("Invite to Channel"), MenuAction::of(MenuAction::invite)));
        entries.push_back(action_entry(i18n::marked("Copy Link"), MenuAction::of(MenuAction::copy_link)));
        entries.push_back(separator);
        if (voice) {
            entries.push_back(action_entry(i18n::marked("Open Chat"), MenuAction::of(MenuAction::open_chat)));
            entries.push_back(separator);
        }
        entries.push_back(channel_mute_entry(store, channel_id, i18n::marked("Mute Channel"), i18n::marked("Unmute Channel"), now, zone));
        if (!voice) entries.push_back(channel_notification_entry(store, channel_id, i18n::marked("Use Category Default")));
        if (p & 0x10) {
            // The separator sits inside the check, so that without the bit the two separators
            // around this block do not end up side by side.
            entries.push_back(separator);
            entries.push_back(action_entry(i18n::marked("Edit Channel"), MenuAction::of(MenuAction::edit)));
            entries.push_back(voice ? action_entry(i18n::marked("Create Voice Channel"), MenuAction::of(MenuAction::create, 2))
                                    : action_entry(i18n::marked("Create Text Channel"), MenuAction::of(MenuAction::create, 0)));
            entries.push_back(danger(action_entry(i18n::marked("Delete Channel"), MenuAction::of(MenuAction::delete_channel))));
        }
        entries.push_back(separator);
        entries.push_back(with_icon(action_entry(i18n::marked("Copy Channel ID"), MenuAction::of(MenuAction::copy_id)), "\uE8EC"));
        return entries;
    }

    // Groups are filled independently and joined at the end, so a condition that adds nothing
    // needs no care about separators. With p at 0, groups 3 and 4 stay empty and the other four
    // are joined by three separators.
    std::vector<std::vector<MenuEntry>> groups(6);
    const auto children = category_channels(store, channel_id);
    // A category counts as unread when any of its channels, or any thread under them, has news.
    groups[0].push_back(action_entry(i18n::marked("Mark As Read"), MenuAction::of(MenuAction::mark_read),
                               std::ranges::any_of(children, [&](Id id) { return has_news(store, id); })));
    // A community server that shows only the channels picked: categories join and leave that list.
    if (community_filter_on(store, guild_id)) {
        // A category with no stored flags counts as not listed. The 0 or 1 in the payload is the
        // state wanted after the click, not the present one.
        const auto flags = store.channel_flags.find(channel_id);
        const bool listed = flags != store.channel_flags.end() && (flags->second & kInChannelList) != 0;
        groups[1].push_back(listed ? action_entry(i18n::marked("Remove from Channel List"), MenuAction::of(MenuAction::set_in_channel_list, 0))
                                   : action_entry(i18n::marked("Add to Channel List"), MenuAction::of(MenuAction::set_in_channel_list, 1)));
    }
    MenuEntry::Toggle collapse;
    collapse.label = i18n::marked("Collapse Category");
    collapse.checked = std::ranges::find(collapsed, channel_id) != collapsed.end();
    collapse.payload = MenuAction::of(MenuAction::toggle_collapse);
    groups[1].push_back({collapse});
    const auto categories = guild_categories(store, guild_id);
    // Offered while at least one category of the guild is still open; once `collapsed` holds them
    // all, the entry goes away.
    if (std::ranges::any_of(categories, [&](Id id) { return std::ranges::find(collapsed, id) == collapsed.end(); }))
        groups[1].push_back(action_entry(i18n::marked("Collapse All Categories"), MenuAction::of(MenuAction::collapse_all)));
    groups[2].push_back(channel_mute_entry(store, channel_id, i18n::marked("Mute Category"), i18n::marked("Unmute Category"), now, zone));
    groups[2].push_back(channel_notification_entry(store, channel_id, i18n::marked("Use Server Default")));
    // More than one category also guarantees that front() and back() below have an element. For
    // categories A, B, C, the menu of A passes false for "First in List" and true for "Last in
    // List".
    if ((p & 0x10) && !community_filter_on(store, guild_id) && categories.size() > 1) {
        MenuEntry::Submenu move;
        move.label = i18n::marked("Move to...");
        move.children = {action_entry(i18n::marked("First in List"), MenuAction::of(MenuAction::move_first), categories.front() != channel_id),
                         action_entry(i18n::marked("Last in List"), MenuAction::of(MenuAction::move_last), categories.back() != channel_id)};
        groups[3].push_back({std::move(move)});
    }
    // Either bit opens editing, but deleting needs 0x10, so with 0x10000000 alone this group holds
    // just the edit entry.
    if (p & (0x10 | 0x10000000)) groups[4].push_back(action_entry(i18n::marked("Edit Category"), MenuAction::of(MenuAction::edit)));
    if (p & 0x10) groups[4].push_back(danger(action_entry(i18n::marked("Delete Category"), MenuAction::of(MenuAction::delete_channel))));
    groups[5].push_back(with_icon(action_entry(i18n::marked("Copy Category ID"), MenuAction::of(MenuAction::copy_id)), "\uE8EC"));
    for (auto& group : groups) {
        if (group.empty()) continue;
        // Added before a group and only once something is in the list, so the menu neither starts
        // nor ends with a separator.
        if (!entries.empty()) entries.push_back(separator);
        std::ranges::move(group, std::back_inserter(entries));
    }
    return entries;
}

// The level is not range-checked here. It is passed on as given, including the 3 that the default
// radio of channel_notification_entry sends.
std::optional<boost::json::value> set_channel_override(Store& store, Id channel_id, std::uint8_t level) {
    return apply_channel_override(store, channel_id, {{"message_notifications", level}});
}

std::optional<boost::json::value> set_in_channel_list(Store& store, Id category_id, bool add) {
    const auto found = store.channels.find(category_id);
    // Leaves before anything is written: an unknown category, or one without a guild, changes no
    // flags. The guild id is needed as the key of the patch.
    if (found == store.channels.end() || !found->second.guild_id) return std::nullopt;
    const auto flags = store.channel_flags.find(category_id);
    const std::uint64_t before = flags == store.channel_flags.end() ? 0 : flags->second;
    // Taking a category out clears 0x800 as well, while adding leaves that bit as it was. Other
    // bits survive both ways: removing turns 0x1801 into 0x1, adding turns 0x800 into 0x1800.
    const std::uint64_t after = add ? before | kInChannelList : before & ~(kInChannelList | 0x800);
    store.channel_flags[category_id] = after;
    store.note_change(Domain::settings);
    // The store already holds the new value at this point. The patch carries the whole flags
    // number, not just the changed bit, so `after` has to keep the unrelated bits.
    return boost::json::value(boost::json::object{
        {found->second.guild_id->to_string(),
         boost::json::object{{"channel_overrides",
                              boost::json::object{{category_id.to_string(), boost::json::object{{"flags", after}}}}}}}});
}

}  // namespace kestrava::nav
