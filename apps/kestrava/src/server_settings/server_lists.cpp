/*
 * Builds the ordered lists that the settings pages draw, from the store's guilds, channels,
 * members and users or from a JSON array of roles. The store is only read, and a guild, channel or
 * user it lacks leads to an empty list, a skipped entry or a fallback text. roles_from_json
 * filters and sorts roles, and roles_read_once keeps its result by revision.
 * overwrite_target_order lists the targets a channel already has, and overwrite_candidates takes
 * such a list to offer the roles and members still absent from it.
 */
#include "server_settings/server_lists.hpp"

#include <algorithm>
#include <limits>
#include <tuple>

#include "discord/model/channel.hpp"
#include "discord/model/guild.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/rules.hpp"
#include "store/store.hpp"

namespace kestrava::server_settings {

std::vector<ui::ChannelChoice> channel_choices(const Store& store, Id guild_id, std::uint8_t type) {
    // The span covers the by-value parameter, which lives until the call returns; the callee keeps
    // no view of it.
    return channel_choices(store, guild_id, std::span<const std::uint8_t>(&type, 1));
}

std::vector<ui::ChannelChoice> channel_choices(const Store& store, Id guild_id, std::span<const std::uint8_t> types) {
    const auto guild = store.guilds.find(guild_id);
    if (guild == store.guilds.end()) return {};
    // Carries the sort keys beside the choice, which receives the category's name but not its
    // position.
    struct Ranked {
        std::int64_t category_position;
        std::int32_t position;
        std::uint64_t id;
        ui::ChannelChoice choice;
    };
    std::vector<Ranked> ranked;
    for (const Id id : guild->second.channel_ids) {
        const auto channel = store.channels.find(id);
        if (channel == store.channels.end() || std::ranges::find(types, static_cast<std::uint8_t>(channel->second.type)) == types.end())
            continue;
        // A category position of -1 sorts before a category at 0. A channel whose parent isn't in
        // the store keeps it and is listed as if it had no category.
        Ranked entry{.category_position = -1, .position = channel->second.position, .id = id.get(),
                     .choice = {.id = id.get(), .name = channel->second.name.value_or(""), .category_name = std::nullopt}};
        if (channel->second.parent_id)
            if (const auto parent = store.channels.find(*channel->second.parent_id); parent != store.channels.end()) {
                entry.category_position = parent->second.position;
                entry.choice.category_name = parent->second.name.value_or("");
            }
        ranked.push_back(std::move(entry));
    }
    // The id as last key settles ties, so channels with equal positions don't swap between frames:
    // (-1, 5, 9) comes before (0, 1, 7), and that before (0, 1, 8).
    std::ranges::sort(ranked, {}, [](const Ranked& r) { return std::tie(r.category_position, r.position, r.id); });
    std::vector<ui::ChannelChoice> out;
    for (auto& entry : ranked) out.push_back(std::move(entry.choice));
    return out;
}

namespace {

// A JSON integer, or decimal digits after at most one "+", as its low 32 bits; 0 otherwise.
std::uint32_t role_colour_of(const boost::json::value& element) {
    const auto* field = fields::find(element, "color");
    if (!field) return 0;
    if (field->is_int64()) return static_cast<std::uint32_t>(field->get_int64());
    if (const auto value = fields::id_of(*field)) return static_cast<std::uint32_t>(*value);
    return 0;
}

// A JSON integer; 0 for anything else or one beyond the signed range.
std::int64_t role_position_of(const boost::json::value& element) {
    const auto* field = fields::find(element, "position");
    if (!field) return 0;
    if (field->is_int64()) return field->get_int64();
    return 0;
}

}  // namespace

// Only the id is required; a role without a position or colour is kept with 0 for each.
std::optional<RoleEntry> role_list_item(const boost::json::value& element) {
    if (!element.is_object()) return std::nullopt;
    const auto id = fields::get_id(element, "id");
    if (!id) return std::nullopt;
    return RoleEntry{.name = fields::get_text(element, "name"), .id = *id, .position = role_position_of(element),
                     .color = role_colour_of(element), .managed = fields::get_bool(element, "managed")};
}

const std::vector<RoleEntry>& roles_read_once(RoleListMemo& memo, const boost::json::value& roles, std::uint64_t revision) {
    // Revision 0 marks an answer that can't be recognised again, so the list is then read on each
    // call. The returned reference points into the memo: a call that reads anew invalidates
    // pointers into the old list, such as those from matching_roles.
    if (revision == 0 || memo.revision != revision) {
        memo.roles = roles_from_json(roles);
        memo.revision = revision;
    }
    return memo.roles;
}

std::vector<RoleEntry> roles_from_json(const boost::json::value& roles) {
    std::vector<RoleEntry> out;
    if (!roles.is_array()) return out;
    for (const auto& element : roles.get_array())
        if (auto role = role_list_item(element)) out.push_back(std::move(*role));
    // Positions 3, 1, 1 with ids 7, 9, 4 come out as ids 7, 4, 9.
    std::ranges::stable_sort(out, [](const RoleEntry& a, const RoleEntry& b) {
        return a.position != b.position ? a.position > b.position : a.id.get() < b.id.get();
    });
    return out;
}

std::vector<const RoleEntry*> matching_roles(const std::vector<RoleEntry>& roles, Id everyone, std::string_view search) {
    // A search of blanks only trims to nothing and matches each role except @everyone. The result
    // points into `roles`, which has to outlive it unchanged.
    const std::string wanted = lower_case(trimmed(search));
    std::vector<const RoleEntry*> out;
    for (const auto& role : roles) {
        if (role.id == everyone) continue;
        if (wanted.empty() || lower_case(role.name).find(wanted) != std::string::npos) out.push_back(&role);
    }
    return out;
}

bool can_edit_role(const RoleEntry& role, Id everyone, std::uint64_t my_permissions, std::int64_t my_highest) {
    // The managed and permission tests come first, so they hold for @everyone too. The position
    // test is strict: with a highest position of 5, a role at 4 can be edited and one at 5 can't.
    if (role.managed || !(my_permissions & 0x10000000)) return false;
    return role.id == everyone || role.position < my_highest;
}

namespace {

// A member's name in the server: the nickname, else the global name, else the user name.
std::string overwrite_member_name(const Store& store, Id guild, Id user) {
    // A nickname is taken whenever it is set, while a global name also has to be non-empty. With
    // neither member nor user in the store, the id stands in for the name.
    if (const auto member = store.members.find({guild, user}); member != store.members.end() && member->second.nick)
        return *member->second.nick;
    if (const auto found = store.users.find(user); found != store.users.end())
        return found->second.global_name && !found->second.global_name->empty() ? *found->second.global_name
                                                                               : found->second.username;
    return i18n::tr_args("Member {id}", {{"id", user.to_string()}});
}

}  // namespace

std::vector<OverwriteEntry> overwrite_target_order(const Store& store, Id channel_id) {
    std::vector<OverwriteEntry> out;
    const auto channel = store.channels.find(channel_id);
    // A channel outside a server gets an empty list, without even the @everyone entry.
    if (channel == store.channels.end() || !channel->second.guild_id) return out;
    const Id guild_id = *channel->second.guild_id;
    const auto guild = store.guilds.find(guild_id);
    for (const auto& overwrite : channel->second.permission_overwrites) {
        if (member_overwrite(overwrite)) {
            // The smallest position sorts members below @everyone at -1, and so to the end of the
            // list.
            out.push_back({.name = overwrite_member_name(store, guild_id, overwrite.id), .member = true, .color = 0, .target = overwrite.id,
                           .position = std::numeric_limits<std::int64_t>::min()});
            continue;
        }
        // The overwrite whose id equals the guild's is the one for @everyone. It is skipped
        // because that entry is appended once after the loop, whether or not the channel has such
        // an overwrite.
        if (overwrite.id == guild_id) continue;
        // The placeholder name and position 0 remain when the guild or role can't be found, so the
        // leftover overwrite is still listed.
        OverwriteEntry entry{.name = std::string(i18n::tr("Deleted Role")), .member = false, .color = 0,
                             .target = overwrite.id, .position = 0};
        if (guild != store.guilds.end())
            if (const auto role = std::ranges::find(guild->second.roles, overwrite.id, &discord::model::Role::id);
                role != guild->second.roles.end()) {
                entry.name = role->name;
                entry.color = role->color;
                entry.position = role->position;
            }
        out.push_back(std::move(entry));
    }
    out.push_back({.name = i18n::marked("@everyone"), .member = false, .color = 0, .target = guild_id, .position = -1});
    // Roles at 5 and 2 come first, then @everyone at -1, then the members, who share one position
    // and are ordered by id.
    std::ranges::stable_sort(out, [](const OverwriteEntry& a, const OverwriteEntry& b) {
        if (a.position != b.position) return a.position > b.position;
        if (a.member != b.member) return !a.member;
        return a.target.get() < b.target.get();
    });
    return out;
}

OverwriteCandidates overwrite_candidates(const Store& store, Id guild, const std::vector<OverwriteEntry>& entries) {
    OverwriteCandidates out;
    const auto listed = [&](Id id) { return std::ranges::any_of(entries, [&](const auto& e) { return e.target == id; }); };
    if (const auto found = store.guilds.find(guild); found != store.guilds.end())
        for (const auto& role : found->second.roles)
            if (role.id != guild && !listed(role.id))
                out.roles.push_back({.name = role.name, .member = false, .color = role.color, .target = role.id,
                                     .position = role.position});
    std::ranges::sort(out.roles, [](const OverwriteEntry& a, const OverwriteEntry& b) {
        if (a.position != b.position) return a.position > b.position;
        return a.target.get() < b.target.get();
    });
    // The store keeps the members of its guilds in one map, so the guild in the key has to be
    // checked.
    for (const auto& [key, member] : store.members)
        if (key.guild_id == guild && !listed(key.user_id)) {
            // Position stays at 0 because members are sorted by name. Account name and avatar are
            // filled in only if the user is in the store as well.
            OverwriteEntry entry{.name = overwrite_member_name(store, guild, key.user_id), .member = true, .target = key.user_id};
            if (const auto user = store.users.find(key.user_id); user != store.users.end()) {
                entry.username = user->second.username;
                entry.avatar = user->second.avatar_or_default(64);
            }
            out.members.push_back(std::move(entry));
        }
    std::ranges::sort(out.members, [](const OverwriteEntry& a, const OverwriteEntry& b) {
        if (a.name != b.name) return a.name < b.name;
        return a.target.get() < b.target.get();
    });
    return out;
}

}  // namespace kestrava::server_settings
