/*
 * Builds the rows of a conversation's context menu from what the store holds, and flips the
 * conversation's pin. The rows read the store's pin set and the flip writes that same set, so rows
 * built after a flip carry the new label. The flip also returns a JSON body with the new flags,
 * put together after the store has changed.
 */
#include "nav/dm_menu.hpp"

#include <boost/json/object.hpp>

#include "friends/friend_dialogs.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"

namespace kestrava::nav {

namespace {

MenuEntry row(std::string_view label, MenuAction::Tag tag, std::optional<std::string> icon = std::nullopt,
              bool enabled = true) {
    return action_entry(label, MenuAction::of(tag), enabled, std::move(icon));
}

}  // namespace

std::optional<std::vector<MenuEntry>> dm_menu_entries(const Store& store, Id channel_id) {
    const auto found = store.channels.find(channel_id);
    if (found == store.channels.end()) return std::nullopt;
    const auto& channel = found->second;
    const bool group = channel.type == discord::model::ChannelType::group_dm;
    const MenuEntry separator{MenuEntry::Separator{}};
    std::vector<MenuEntry> entries;
    // Marking as unread is disabled while the conversation has no last message id; marking as read
    // has no such condition.
    if (store.channel_unread(channel_id))
        entries.push_back(row(i18n::marked("Mark As Read"), MenuAction::mark_read));
    else
        entries.push_back(row(i18n::marked("Mark Unread"), MenuAction::mark_unread, std::nullopt, channel.last_message_id.has_value()));
    entries.push_back(separator);
    entries.push_back(row(store.pinned_dms.contains(channel_id) ? i18n::marked("Unpin") : i18n::marked("Pin"), MenuAction::toggle_pin, "\uE718"));
    entries.push_back(separator);
    // A DM with an empty recipient list gets neither the profile nor the nickname row, so front()
    // below has an element whenever it is reached.
    const bool has_user = !group && !channel.recipients.empty();
    if (has_user) entries.push_back(row(i18n::marked("Profile"), MenuAction::profile));
    entries.push_back(row(i18n::marked("Call"), MenuAction::call));
    if (has_user)
        if (const auto label = friends::nickname_menu_label(store, channel.recipients.front().id))
            entries.push_back(row(*label, MenuAction::friend_nickname));
    if (group) {
        // The recipients leave me out, so the row goes away at nine recipients, a group of ten.
        if (channel.recipients.size() < 9) entries.push_back(row(i18n::marked("Invite to Group DM"), MenuAction::invite_to_group));
        entries.push_back(separator);
        MenuEntry leave = row(i18n::marked("Leave Group"), MenuAction::leave);
        std::get<MenuEntry::Action>(leave.kind).danger = true;
        entries.push_back(std::move(leave));
    } else {
        entries.push_back(row(i18n::marked("Close DM"), MenuAction::leave));
    }
    entries.push_back(separator);
    entries.push_back(row(i18n::marked("Copy Channel ID"), MenuAction::copy_id, "\uE8EC"));
    return entries;
}

boost::json::value toggle_dm_pin(Store& store, Id channel_id) {
    // A conversation without an entry starts from flags 0 here. The exclusive or touches the pin
    // bit alone: 0x801 becomes 0x001, and the next call makes it 0x801 again.
    std::uint64_t& flags = store.dm_channel_flags[channel_id];
    flags ^= kPinnedFlag;
    if (flags & kPinnedFlag)
        store.pinned_dms.insert(channel_id);
    else
        store.pinned_dms.erase(channel_id);
    store.note_change(Domain::settings);
    return boost::json::object{
        {"channel_overrides", boost::json::object{{channel_id.to_string(), boost::json::object{{"flags", flags}}}}}};
}

}  // namespace kestrava::nav
