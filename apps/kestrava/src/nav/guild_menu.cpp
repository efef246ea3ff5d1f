/*
 * Builds the context menu of one server from the store, and applies the settings actions its
 * entries carry. guild_menu_entries only reads: it puts a MenuAction with a tag, and where needed
 * a number, into the entries. apply_guild_setting takes such an action, changes the store and
 * returns a patch keyed by the server id, so a menu built afterwards shows the new state. Actions
 * that are not settings, such as invite or leave, pass through it without a patch or a change.
 */
#include "nav/guild_menu.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <boost/json/object.hpp>

#include "i18n/i18n.hpp"
#include "nav/channel_list_model.hpp"
#include "nav/channel_menu.hpp"
#include "nav/guild_dialogs.hpp"
#include "server_settings/pages.hpp"
#include "store/store.hpp"

namespace kestrava::nav {

namespace {

// The position is the notification level itself, both in level_text and in the radio payloads, so
// reordering these texts would change which level a choice stores.
constexpr std::array<std::string_view, 3> kLevels{i18n::marked("All Messages"), i18n::marked("Only @mentions"),
                                                  i18n::marked("Nothing")};


MenuEntry separator() { return {MenuEntry::Separator{}}; }

// The payload names the setting but not the wanted state: apply_guild_setting flips what the store
// holds when the action arrives, not what the menu showed when it was built.
MenuEntry toggle(std::string_view label, bool checked, MenuAction::Tag tag) {
    MenuEntry::Toggle entry;
    entry.label = std::string(label);
    entry.checked = checked;
    entry.payload.tag = tag;
    return {std::move(entry)};
}

MenuEntry submenu(std::string_view label, std::vector<MenuEntry> children,
                  std::optional<std::string> description = std::nullopt) {
    MenuEntry::Submenu entry;
    entry.label = std::string(label);
    entry.children = std::move(children);
    entry.description = std::move(description);
    return {std::move(entry)};
}

// A bit of GuildSettings::flags with the opposite sense of its menu entry: "Show All Channels" is
// checked while the bit is clear. guild_menu_entries tests the same bit as a literal, so the two
// must change together.
constexpr std::uint64_t kShowOnlyPicked = 0x4000;

// Any level other than 1 or 2 reads as the first text, which keeps the index inside the array. A
// stored 3 would be described as "All Messages", while none of the radios would be selected.
std::string_view level_text(std::uint8_t level) { return level == 1 || level == 2 ? kLevels[level] : kLevels[0]; }

std::vector<MenuEntry> notification_entries(const GuildSettings& settings, std::uint8_t level) {
    std::vector<MenuEntry> entries;
    for (std::uint8_t l = 0; l < kLevels.size(); ++l) {
        MenuEntry::Radio radio;
        radio.label = std::string(kLevels[l]);
        radio.selected = l == level;
        radio.payload = MenuAction::of(MenuAction::set_notifications, l);
        entries.push_back({std::move(radio)});
    }
    entries.push_back(separator());
    entries.push_back(toggle(i18n::marked("Suppress @everyone and @here"), settings.suppress_everyone,
                             MenuAction::toggle_suppress_everyone));
    entries.push_back(toggle(i18n::marked("Suppress All Role @mentions"), settings.suppress_roles, MenuAction::toggle_suppress_roles));
    // notify_highlights is a number, not a bool: 1 shows as checked and any other value as
    // unchecked.
    entries.push_back(toggle(i18n::marked("Suppress Highlights"), settings.notify_highlights == 1,
                             MenuAction::toggle_suppress_highlights));
    entries.push_back(toggle(i18n::marked("Mute New Events"), settings.mute_scheduled_events, MenuAction::toggle_mute_events));
    entries.push_back(separator());
    entries.push_back(toggle(i18n::marked("Mobile Push Notifications"), settings.mobile_push, MenuAction::toggle_mobile_push));
    return entries;
}

std::vector<MenuEntry> folder_entries(const Store& store, Id guild_id) {
    std::vector<MenuEntry> entries;
    for (const auto& folder : store.folders) {
        // An entry of store.folders without an id cannot be named as a target, and a folder that
        // already holds this server would be no move. guild_ids holds plain numbers, hence the
        // get().
        if (!folder.id || std::ranges::find(folder.guild_ids, guild_id.get()) != folder.guild_ids.end()) continue;
        // The first number picks the kind of move: 2 is into the folder given by the second
        // number, while 0 and 1 are the first and last place in the list, as guild_menu_entries
        // uses them.
        entries.push_back(action_entry(folder.name ? *folder.name : i18n::marked("Server Folder"),
                                 MenuAction::of(MenuAction::move, 2, *folder.id)));
    }
    return entries;
}

}  // namespace

// The tag comes from the caller, so one list of durations can serve different mute actions. The
// seconds travel in the action's number, which apply_guild_setting hands to mute_guild.
std::vector<MenuEntry> mute_entries(MenuAction::Tag tag) {
    std::vector<MenuEntry> entries;
    for (const auto& [label, seconds] : kMuteDurations) entries.push_back(action_entry(label, MenuAction::of(tag, seconds)));
    return entries;
}

std::optional<std::vector<MenuEntry>> guild_menu_entries(const Store& store, Id guild_id,
                                                         std::span<const std::string> settings_pages, SystemTime now,
                                                         const date::time_zone* zone) {
    const auto guild = store.guilds.find(guild_id);
    if (guild == store.guilds.end()) return std::nullopt;
    const std::uint64_t permissions = store.guild_permissions(guild_id);
    // If the owner or my own user is not known yet this is false, and "Leave Server" is offered.
    const bool owner = guild->second.owner_id && store.me && *guild->second.owner_id == store.me->id;
    const bool community = guild_has_feature(guild->second, "COMMUNITY");
    const auto found_settings = store.guild_settings.find(guild_id);
    // The store is const here, so a server without saved settings is shown with the defaults of
    // GuildSettings and gets no entry in the map.
    const GuildSettings settings = found_settings == store.guild_settings.end() ? GuildSettings{} : found_settings->second;
    const auto found_level = store.guild_notify_levels.find(guild_id);
    const std::uint8_t level = found_level == store.guild_notify_levels.end() ? 0 : found_level->second;

    std::vector<MenuEntry> entries;
    entries.push_back(action_entry(i18n::marked("Mark as Read"), MenuAction::of(MenuAction::mark_read),
                             store.guild_has_unread(guild_id) || store.guild_mention_count(guild_id) != 0));
    entries.push_back(separator());
    if (permissions & 0x1) {
        entries.push_back(action_entry(i18n::marked("Invite to Server"), MenuAction::of(MenuAction::invite)));
        entries.push_back(separator());
    }
    if (store.muted_guilds.contains(guild_id)) {
        MenuEntry unmute = action_entry(i18n::marked("Unmute Server"), MenuAction::of(MenuAction::unmute));
        // A mute without an end time has nothing to count down to, so its entry stays without a
        // description.
        if (settings.mute_end)
            std::get<MenuEntry::Action>(unmute.kind).description = muted_until_text(*settings.mute_end, now, zone);
        entries.push_back(std::move(unmute));
    } else {
        entries.push_back(submenu(i18n::marked("Mute Server"), mute_entries(MenuAction::mute)));
    }
    entries.push_back(submenu(i18n::marked("Notification Settings"), notification_entries(settings, level),
                              std::string(i18n::tr_runtime(level_text(level)))));
    entries.push_back(toggle(i18n::marked("Hide Muted Channels"), store.hide_muted_guilds.contains(guild_id),
                             MenuAction::toggle_hide_muted));
    // Checked means the bit is clear: flags of 0 show the entry checked, flags of 0x4000 show it
    // unchecked.
    if (community)
        entries.push_back(toggle(i18n::marked("Show All Channels"), (settings.flags & 0x4000) == 0,
                                 MenuAction::toggle_show_all_channels));
    entries.push_back(separator());
    std::vector<MenuEntry> pages;
    // The pages come out in the order of their numbers, whatever the order of settings_pages,
    // which only decides which of them appear. kTemplate is the last one looked at, so a page
    // numbered after it would not be listed.
    for (server_settings::Page page = 0; page <= server_settings::kTemplate; ++page) {
        const std::string_view keyword = server_settings::page_keyword(page);
        if (std::ranges::find(settings_pages, keyword) != settings_pages.end())
            pages.push_back(action_entry(server_settings::page_label(page, community), MenuAction::settings_page(std::string(keyword))));
    }
    if (!pages.empty()) entries.push_back(submenu(i18n::marked("Server Settings"), std::move(pages)));
    entries.push_back(action_entry(i18n::marked("Privacy Settings"), MenuAction::of(MenuAction::privacy_settings)));
    entries.push_back(action_entry(i18n::marked("Edit Per-server Profile"), MenuAction::of(MenuAction::edit_server_profile)));
    if (permissions & permission::manage_channels) {
        entries.push_back(separator());
        entries.push_back(action_entry(i18n::marked("Create Channel"), MenuAction::of(MenuAction::create_channel)));
        entries.push_back(action_entry(i18n::marked("Create Category"), MenuAction::of(MenuAction::create_category)));
    }
    entries.push_back(separator());
    entries.push_back(action_entry(i18n::marked("Server Boost"), MenuAction::of(MenuAction::boosts)));
    entries.push_back(action_entry(i18n::marked("App Directory"), MenuAction::of(MenuAction::app_directory)));
    entries.push_back(separator());
    std::vector<MenuEntry> moves;
    // The separator is added only together with the folder submenu, so that the list does not open
    // with one when there is no folder to move to.
    if (auto folders = folder_entries(store, guild_id); !folders.empty()) {
        moves.push_back(submenu(i18n::marked("Folder"), std::move(folders)));
        moves.push_back(separator());
    }
    moves.push_back(action_entry(i18n::marked("First in List"), MenuAction::of(MenuAction::move, 0)));
    moves.push_back(action_entry(i18n::marked("Last in List"), MenuAction::of(MenuAction::move, 1)));
    entries.push_back(submenu(i18n::marked("Move to..."), std::move(moves)));
    // The owner gets no leave entry, and its separator is left out with it.
    if (!owner) {
        entries.push_back(separator());
        MenuEntry leave = action_entry(i18n::marked("Leave Server"), MenuAction::of(MenuAction::leave));
        std::get<MenuEntry::Action>(leave.kind).danger = true;
        entries.push_back(std::move(leave));
    }
    entries.push_back(separator());
    MenuEntry copy = action_entry(i18n::marked("Copy Server ID"), MenuAction::of(MenuAction::copy_id));
    std::get<MenuEntry::Action>(copy.kind).icon = "\uE8EC";
    entries.push_back(std::move(copy));
    return without_stray_separators(std::move(entries));
}

std::vector<Id> viewable_guild_channels(const Store& store, Id guild_id) {
    std::vector<Id> ids;
    const auto guild = store.guilds.find(guild_id);
    if (guild == store.guilds.end()) return ids;
    // Numeric values of ChannelType. Categories are not among them, unlike in may_override, so the
    // result holds no category ids.
    static constexpr std::array<std::uint8_t, 8> kListed{0, 2, 5, 13, 14, 15, 16, 21};
    for (const Id id : guild->second.channel_ids) {
        const auto channel = store.channels.find(id);
        if (channel == store.channels.end()) continue;
        if (std::ranges::find(kListed, static_cast<std::uint8_t>(channel->second.type)) == kListed.end()) continue;
        if (may_view(store, channel->second)) ids.push_back(id);
    }
    return ids;
}

namespace {

// Switching "Show All Channels" off with nothing picked yet puts every channel
// I can see into my channel list, so that the list does not go empty.
boost::json::value toggle_show_all_channels(Store& store, Id guild_id) {
    // Looked up with find so that a server without settings reads as flags 0, which means all
    // channels are shown.
    const auto entry = store.guild_settings.find(guild_id);
    const std::uint64_t flags = entry == store.guild_settings.end() ? 0 : entry->second.flags;
    // The exclusive or flips this one bit and keeps the others, and the patch carries the whole
    // number: 0 becomes 0x4000, and 0x4001 becomes 0x1.
    boost::json::object patch{{"flags", flags ^ kShowOnlyPicked}};
    // A clear bit means the switch is going from on to off, the only direction that can leave the
    // list empty. Switching back on keeps the picks as they are.
    if ((flags & kShowOnlyPicked) == 0) {
        const auto guild = store.guilds.find(guild_id);
        // One picked channel of the server is enough to keep the user's own choice untouched, even
        // if that channel cannot be viewed now. For an unknown server this is false, and the loop
        // below then finds no channels.
        const bool any_picked = guild != store.guilds.end() && std::ranges::any_of(guild->second.channel_ids, [&](Id id) {
            const auto found = store.channel_flags.find(id);
            return found != store.channel_flags.end() && (found->second & kInChannelList) != 0;
        });
        if (!any_picked) {
            boost::json::object overrides;
            for (const Id id : viewable_guild_channels(store, guild_id)) {
                // A channel without flags starts from 0 here. Adding the bit with an or keeps its
                // other flags, and the patch sends the complete value for each channel. The loop
                // runs over a separate list of ids, so adding to channel_flags does not disturb
                // it.
                auto& channel_flags = store.channel_flags[id];
                channel_flags |= kInChannelList;
                overrides[id.to_string()] = boost::json::object{{"flags", channel_flags}};
            }
            patch["channel_overrides"] = std::move(overrides);
        }
    }
    // Flipped from the value read at the start, so the store and the patch hold the same flags.
    // This is also where a server without settings gets its entry.
    store.guild_settings[guild_id].flags = flags ^ kShowOnlyPicked;
    store.note_change(Domain::settings);
    return boost::json::value(boost::json::object{{guild_id.to_string(), std::move(patch)}});
}

}  // namespace

std::optional<boost::json::value> apply_guild_setting(Store& store, Id guild_id, const MenuAction& action,
                                                      SystemTime now) {
    // A server the store does not know (left a moment ago) still gets its patch.
    if (action.tag == MenuAction::toggle_show_all_channels) return toggle_show_all_channels(store, guild_id);
    // Call this after the store has its new value, since it reports the change at once. Flipping a
    // setting to true gives, for example, {"<server id>": {"suppress_roles": true}}.
    const auto patch = [&](boost::json::object body) {
        store.note_change(Domain::settings);
        return boost::json::value(boost::json::object{{guild_id.to_string(), std::move(body)}});
    };
    switch (action.tag) {
    // Both mute cases leave the store change and the patch to their helpers and do not go through
    // the lambda above.
    case MenuAction::mute: return mute_guild(store, guild_id, action.number, now);
    case MenuAction::unmute: return unmute_guild(store, guild_id);
    case MenuAction::set_notifications: {
        // The number is the radio's position from notification_entries, 0 to 2, so narrowing to a
        // byte loses nothing. It is stored without a range check, so other callers must keep to
        // those values.
        const auto level = static_cast<std::uint8_t>(action.number);
        store.guild_notify_levels[guild_id] = level;
        return patch({{"message_notifications", level}});
    }
    case MenuAction::toggle_suppress_everyone: {
        // A server without settings gets a default entry here, so its first toggle flips the
        // default. The patch then reads the stored field, which keeps the two equal; the other
        // toggles on guild_settings work the same way.
        auto& entry = store.guild_settings[guild_id];
        entry.suppress_everyone = !entry.suppress_everyone;
        return patch({{"suppress_everyone", entry.suppress_everyone}});
    }
    case MenuAction::toggle_suppress_roles: {
        auto& entry = store.guild_settings[guild_id];
        entry.suppress_roles = !entry.suppress_roles;
        return patch({{"suppress_roles", entry.suppress_roles}});
    }
    case MenuAction::toggle_mute_events: {
        auto& entry = store.guild_settings[guild_id];
        entry.mute_scheduled_events = !entry.mute_scheduled_events;
        return patch({{"mute_scheduled_events", entry.mute_scheduled_events}});
    }
    case MenuAction::toggle_mobile_push: {
        auto& entry = store.guild_settings[guild_id];
        entry.mobile_push = !entry.mobile_push;
        return patch({{"mobile_push", entry.mobile_push}});
    }
    case MenuAction::toggle_suppress_highlights: {
        auto& entry = store.guild_settings[guild_id];
        // Any value but 1 turns into 1, so a first click suppresses highlights from an unset state
        // too: 0 goes to 1, then to 2, then back to 1.
        entry.notify_highlights = entry.notify_highlights == 1 ? 2 : 1;
        return patch({{"notify_highlights", entry.notify_highlights}});
    }
    case MenuAction::toggle_hide_muted: {
        // erase returns how many ids it removed, so one call both tests and clears. If the server
        // was in the set, 1 is returned and hide is false; if not, 0 is returned, hide is true and
        // the id is inserted.
        const bool hide = !store.hide_muted_guilds.erase(guild_id);
        if (hide) store.hide_muted_guilds.insert(guild_id);
        return patch({{"hide_muted_channels", hide}});
    }
    // Tags such as leave, move or copy_id end here with the store unchanged, so an empty result
    // tells the caller that there is no settings patch to send.
    default: return std::nullopt;
    }
}

}  // namespace kestrava::nav
