/*
 * Decides what a person may do with a server member and turns each choice into a ModRequest; it
 * sends nothing itself. menu_facts reads the store into plain facts, entries turns those into
 * rows, and the request builders pair an HTTP call with an act record that describes it.
 * failure_what later words a failed action from that same record. The last functions find and
 * remove a member in a cached member search held as JSON, editing it in place.
 */
#include "member_menu/moderation.hpp"

#include <algorithm>
#include <charconv>

#include <boost/json.hpp>
#include <date/date.h>

#include "discord/model/guild.hpp"
#include "store/store.hpp"
#include "util/utf8.hpp"

namespace kestrava::member_menu {
namespace json = boost::json;
namespace {

// The pointer leads into the store's own map, so it must not be kept past a change to the guilds.
const discord::model::Guild* find_guild(const Store& store, Id guild) {
    const auto found = store.guilds.find(guild);
    return found == store.guilds.end() ? nullptr : &found->second;
}

// The person's own roles come from my_roles first, with the member cache as the fallback. Null
// means the roles are not known, which holds then treats like having none.
const std::vector<Id>* member_roles(const Store& store, Id guild, Id user) {
    if (store.is_me(user)) {
        const auto mine = store.my_roles.find(guild);
        if (mine != store.my_roles.end()) return &mine->second;
    }
    const auto member = store.members.find(GuildUser{guild, user});
    return member == store.members.end() ? nullptr : &member->second.roles;
}

bool holds(const std::vector<Id>* roles, Id role) { return roles && std::ranges::find(*roles, role) != roles->end(); }

// Starts at 0, so a member with no roles, or with unknown ones, ranks at the bottom. The positions
// come from the guild's role list, and a held role missing from that list counts for nothing.
std::int64_t highest_position(const discord::model::Guild& guild, const std::vector<Id>* roles) {
    std::int64_t highest = 0;
    for (const auto& role : guild.roles)
        if (holds(roles, role.id)) highest = std::max<std::int64_t>(highest, role.position);
    return highest;
}

// Looks at role permissions alone; owning the server is not considered here, and outranks covers
// the owner.
bool any_role_administrator(const discord::model::Guild& guild, const std::vector<Id>* roles) {
    return std::ranges::any_of(guild.roles, [&](const discord::model::Role& role) {
        return holds(roles, role.id) && (role.permission_bits() & permission::administrator) != 0;
    });
}

std::string trimmed(std::string_view text) { return std::string(util::trim_white_space(text)); }

// Groups of rows; a separator goes before a group's first drawn row.
class RowList {
  public:
    // Assigns the flag instead of adding a separator at once, so groups that end up empty leave no
    // trace: three group calls before one row still give a single separator, and the first group
    // gets none.
    void group() { separator_ = !rows_.empty(); }
    void add(Entry entry, RowKind kind = RowKind::plain, bool checked = false) {
        rows_.push_back({entry, separator_, kind, checked});
        separator_ = false;
    }
    // Moves the rows out, so this is the last call on a list.
    std::vector<EntryRow> take() { return std::move(rows_); }

  private:
    std::vector<EntryRow> rows_;
    bool separator_ = false;
};

}  // namespace

// The order of the checks matters: nobody outranks the owner, and the owner outranks everyone else
// whatever their roles. Otherwise the target's highest role must be strictly lower, so 5 against 5
// is false. Without a known self or guild the answer is false, which hides the rows that depend on
// it.
bool outranks(const Store& store, Id guild, Id target) {
    const discord::model::Guild* found = find_guild(store, guild);
    if (!store.me || store.is_me(target) || !found) return false;
    if (found->owner_id == target) return false;
    if (found->owner_id == store.me->id) return true;
    return highest_position(*found, member_roles(store, guild, target)) < store.my_highest_role_position(guild);
}

// A global name that is set but empty falls back to the username too.
std::string display_name(const discord::model::User& user) {
    return user.global_name && !user.global_name->empty() ? *user.global_name : user.username;
}

// Fills in what the store and the timeout list can tell. The call facts, such as same_call, the
// volumes and local mute, are not set here and keep their defaults until the caller fills them.
MenuFacts menu_facts(const Store& store, Id guild, const discord::model::User& target, const TimeoutEnds& timeouts,
                     std::int64_t now_seconds) {
    using namespace permission;
    MenuFacts facts;
    facts.self = store.is_me(target.id);
    facts.outranks = outranks(store, guild, target.id);
    facts.permissions = store.guild_permissions(guild);
    facts.is_bot = target.bot;
    const auto has = [&](std::uint64_t bit) { return (facts.permissions & bit) != 0; };
    // Either permission is enough for one's own nickname. For another member, manage_nicknames is
    // needed together with a higher rank.
    facts.can_nick = facts.self ? has(manage_nicknames) || has(change_nickname) : has(manage_nicknames) && facts.outranks;
    const discord::model::Guild* found = find_guild(store, guild);
    // Administrators cannot be timed out on Discord, so a target with such a role gets no timeout
    // row even when outranked.
    facts.can_timeout = has(moderate_members) && facts.outranks && found &&
                        !any_role_administrator(*found, member_roles(store, guild, target.id));
    const auto end = timeouts.find({guild.get(), target.id.get()});
    // A stored end that has been reached no longer counts: with an end of 100, the member is timed
    // out at 99 but not at 100.
    facts.timed_out = end != timeouts.end() && end->second > now_seconds;
    // The role whose id equals the guild's is @everyone, which cannot be given or taken, so a
    // server with just that role has nothing to list.
    facts.has_roles = found && std::ranges::any_of(found->roles, [&](const auto& role) { return role.id != guild; });
    if (const auto relation = store.relationships.find(target.id); relation != store.relationships.end()) {
        using discord::model::RelationshipType;
        facts.blocked = relation->second.type == RelationshipType::blocked;
        if (relation->second.type == RelationshipType::friend_)
            facts.friend_label = relation->second.nickname && !relation->second.nickname->empty()
                                     ? i18n::marked("Change Friend Nickname")
                                     : i18n::marked("Add Friend Nickname");
    }
    // Two lookups: the guild and user give the channel, and the channel and user give the voice
    // state. If the second finds nothing the member still counts as in voice, with both server
    // flags left at their defaults.
    if (const auto channel = store.user_voice_channels.find(VoiceScope{guild, target.id});
        channel != store.user_voice_channels.end()) {
        facts.in_voice = true;
        if (const auto state = store.voice_states.find(ChannelUser{channel->second, target.id});
            state != store.voice_states.end()) {
            facts.server_muted = state->second.server_mute;
            facts.server_deafened = state->second.server_deaf;
        }
    }
    return facts;
}

// Builds the rows in display order from the facts alone, without the store. Each group call opens
// a possible section, and conditions that leave a section empty need no extra care because RowList
// then drops its separator.
std::vector<EntryRow> entries(const MenuFacts& facts) {
    using namespace permission;
    const auto has = [&](std::uint64_t bit) { return (facts.permissions & bit) != 0; };
    RowList rows;
    rows.add(Entry::profile);
    rows.add(Entry::mention);
    if (facts.self) {
        if (facts.same_call) {
            rows.group();
            rows.add(Entry::deafen, RowKind::check, facts.self_deafened);
        }
    } else {
        rows.add(Entry::message);
        rows.add(Entry::add_note);
        if (facts.friend_label) rows.add(Entry::friend_nickname);
        if (facts.same_call) {
            rows.group();
            rows.add(Entry::user_volume, RowKind::slider);
            if (facts.stream_volume) rows.add(Entry::stream_volume, RowKind::slider);
            rows.add(Entry::local_mute, RowKind::check, facts.locally_muted);
        }
    }
    rows.group();
    if (facts.can_nick) rows.add(Entry::change_nickname);
    if (!facts.self) rows.add(facts.blocked ? Entry::unblock : Entry::block);
    rows.group();
    if (has(manage_roles) && facts.has_roles) rows.add(Entry::roles, RowKind::submenu);
    rows.group();
    if (facts.in_voice) {
        if (has(mute_members)) rows.add(Entry::server_mute, RowKind::check, facts.server_muted);
        if (has(deafen_members)) rows.add(Entry::server_deafen, RowKind::check, facts.server_deafened);
        // Leaving voice oneself needs no permission, whereas moving someone else out needs
        // move_members.
        if (has(move_members) || facts.self) rows.add(Entry::disconnect, RowKind::danger);
    }
    rows.group();
    // One row serves both directions, depending on whether a timeout is running now.
    if (facts.can_timeout) rows.add(facts.timed_out ? Entry::remove_timeout : Entry::timeout, RowKind::danger);
    if (has(kick_members) && facts.outranks) rows.add(Entry::kick, RowKind::danger);
    if (has(ban_members) && facts.outranks && !facts.is_bot) rows.add(Entry::ban, RowKind::danger);
    rows.group();
    rows.add(Entry::copy_id);
    return rows.take();
}

// Toggles, sliders and the submenu's row stay open so they can be used repeatedly. An entry not
// listed here closes the menu when picked, including one added later.
bool keeps_menu_open(Entry entry) {
    switch (entry) {
        case Entry::user_volume:
        case Entry::stream_volume:
        case Entry::local_mute:
        case Entry::deafen:
        case Entry::roles:
        case Entry::server_mute:
        case Entry::server_deafen: return true;
        default: return false;
    }
}

// Lists the guild's roles except @everyone for the submenu, with whether the target has each and
// whether the person may change it. An unknown guild gives an empty list, which keeps the submenu
// from being drawn.
std::vector<RoleRow> role_rows(const Store& store, Id guild, Id target) {
    std::vector<RoleRow> rows;
    const discord::model::Guild* found = find_guild(store, guild);
    if (!found) return rows;
    std::vector<const discord::model::Role*> roles;
    for (const auto& role : found->roles)
        if (role.id != guild) roles.push_back(&role);
    // Highest position first, as roles rank. Equal positions are ordered by the smaller id, which
    // keeps the list from shuffling between frames.
    std::ranges::stable_sort(roles, [](const auto* a, const auto* b) {
        return a->position != b->position ? a->position > b->position : a->id.get() < b->id.get();
    });
    const std::vector<Id>* held = member_roles(store, guild, target);
    const std::int64_t mine = store.my_highest_role_position(guild);
    // Managed roles belong to integrations and cannot be assigned by hand. The position must be
    // strictly below one's own highest: with 5 as the highest, a role at 4 can be changed and one
    // at 5 cannot.
    for (const auto* role : roles)
        rows.push_back({role->name, role->id, role->color, holds(held, role->id), !role->managed && role->position < mine});
    return rows;
}

// Adds a space before the mention only where one is missing: "hi" with id 42 becomes "hi <@42> ",
// and empty text becomes "<@42> ". The trailing space lets typing go on straight away.
std::string with_mention(std::string text, Id user) {
    if (!text.empty() && text.back() != ' ') text += ' ';
    return text + "<@" + user.to_string() + "> ";
}

// Words the action for a failure message. The member lookup and the prune estimate give nullopt,
// as they have no phrase for one. The visitor has no catch-all, so a new kind of action does not
// compile until it is handled here.
std::optional<std::string_view> failure_what(const ModAction& action) {
    struct Visitor {
        std::optional<std::string_view> operator()(const act::MemberLookup&) const { return std::nullopt; }
        std::optional<std::string_view> operator()(const act::Nickname&) const { return i18n::marked("change the nickname"); }
        std::optional<std::string_view> operator()(const act::Role& role) const {
            return role.add ? i18n::marked("give that role") : i18n::marked("remove that role");
        }
        std::optional<std::string_view> operator()(const act::Timeout& timeout) const {
            return timeout.end ? i18n::marked("time them out") : i18n::marked("remove the timeout");
        }
        std::optional<std::string_view> operator()(const act::Kick&) const { return i18n::marked("kick them"); }
        std::optional<std::string_view> operator()(const act::Ban&) const { return i18n::marked("ban them"); }
        std::optional<std::string_view> operator()(const act::Other& other) const { return other.label; }
        std::optional<std::string_view> operator()(const act::PruneEstimate&) const { return std::nullopt; }
        std::optional<std::string_view> operator()(const act::Prune&) const { return i18n::marked("prune members"); }
    };
    return std::visit(Visitor{}, action);
}

// The user part is text instead of an Id because a person's own nickname goes to "@me".
std::string member_path(Id guild, std::string_view user) {
    return "/guilds/" + guild.to_string() + "/members/" + std::string(user);
}

// sys_seconds counts in UTC, so the offset can be written as a fixed +00:00; whole seconds leave
// no fraction. Zero gives 1970-01-01T00:00:00+00:00.
std::string utc_offset_text(std::chrono::sys_seconds when) { return date::format("%FT%T+00:00", when); }

// Text that is blank after trimming is sent as null, which removes the nickname, while "  Bob " is
// sent as "Bob".
ModRequest nickname_request(const dialog::Nickname& dialog, bool self) {
    const std::string nick = trimmed(dialog.text);
    json::object body;
    if (nick.empty()) body["nick"] = nullptr;
    else body["nick"] = nick;
    return {backend::HttpMethod::patch, member_path(dialog.guild, self ? "@me" : dialog.user.id.to_string()),
            json::value(std::move(body)), {}, act::Nickname{dialog.guild, dialog.user.id}};
}

// The end is computed once and used for both the body and the action, so the end recorded locally
// matches the one sent. With now at 1000 and 60 seconds chosen, both say 1060.
ModRequest timeout_request(const dialog::Timeout& dialog, std::chrono::sys_seconds now) {
    const auto end = now + std::chrono::seconds(dialog.seconds);
    return {backend::HttpMethod::patch, member_path(dialog.guild, dialog.user.id.to_string()),
            json::value{{"communication_disabled_until", utc_offset_text(end)}}, dialog.reason,
            act::Timeout{end.time_since_epoch().count(), display_name(dialog.user), dialog.guild, dialog.user.id}};
}

ModRequest kick_request(const dialog::Kick& dialog) {
    return {backend::HttpMethod::del, member_path(dialog.guild, dialog.user.id.to_string()), std::nullopt,
            dialog.reason, act::Kick{display_name(dialog.user), dialog.guild, dialog.user.id}};
}

// A choice below kOtherBanReason picks a listed reason, and any other choice uses the typed one.
// With no choice, or with only white space typed, the dialog is marked so that it can show the
// missing reason, and no request is made.
std::optional<ModRequest> ban_request(dialog::Ban& dialog) {
    std::string reason;
    if (dialog.choice && *dialog.choice < kOtherBanReason) reason = kBanReasons[*dialog.choice];
    else if (dialog.choice) reason = trimmed(dialog.other_reason);
    if (reason.empty()) {
        dialog.reason_missing = true;
        return std::nullopt;
    }
    return ModRequest{backend::HttpMethod::put,
                      "/guilds/" + dialog.guild.to_string() + "/bans/" + dialog.user.id.to_string(),
                      json::value{{"delete_message_seconds", dialog.delete_seconds}}, std::move(reason),
                      act::Ban{display_name(dialog.user), dialog.guild, dialog.user.id}};
}

// An estimate that is not a finished count, or a count of zero, cannot be confirmed.
bool prune_confirmable(const dialog::Prune& dialog) {
    const auto* counted = std::get_if<dialog::Counted>(&dialog.estimate);
    return counted && counted->members > 0;
}

// Checks the estimate again, so the std::get below cannot throw. The server is told not to compute
// a count, so the estimated number travels in act::Prune instead.
std::optional<ModRequest> prune_request(const dialog::Prune& dialog) {
    if (!prune_confirmable(dialog)) return std::nullopt;
    const std::uint64_t count = std::get<dialog::Counted>(dialog.estimate).members;
    return ModRequest{backend::HttpMethod::post,
                      "/guilds/" + dialog.guild.to_string() + "/prune",
                      json::value{{"days", dialog.days}, {"compute_prune_count", false}, {"include_roles", json::array()}},
                      {},
                      act::Prune{dialog.guild, count}};
}

// The days go into the action as well, so a reply can be matched to the choice it was counted for
// after the dialog has moved on.
ModRequest prune_estimate_request(Id guild, std::uint32_t days) {
    return {backend::HttpMethod::get, "/guilds/" + guild.to_string() + "/prune?days=" + std::to_string(days),
            std::nullopt, {}, act::PruneEstimate{guild, days}};
}

// Null ends the timeout on the server. The action's empty end is what lets failure_what tell
// removing a timeout from setting one.
ModRequest remove_timeout_request(Id guild, const discord::model::User& user) {
    return {backend::HttpMethod::patch, member_path(guild, user.id.to_string()),
            json::value{{"communication_disabled_until", nullptr}}, {},
            act::Timeout{std::nullopt, display_name(user), guild, user.id}};
}

// PUT gives the role and DELETE takes it away, both on the same path and without a body.
ModRequest role_request(Id guild, Id user, Id role, bool add) {
    return {add ? backend::HttpMethod::put : backend::HttpMethod::del,
            member_path(guild, user.to_string()) + "/roles/" + role.to_string(), std::nullopt, {},
            act::Role{guild, user, role, add}};
}

ModRequest lookup_request(Id guild, Id user) {
    return {backend::HttpMethod::get, member_path(guild, user.to_string()), std::nullopt, {}, act::MemberLookup{guild}};
}

// Reads the id in whichever form the JSON holds it: an unsigned or signed integer, or a decimal
// string. Boost.JSON parses most whole numbers as int64, so that case is needed beside uint64; a
// negative one is refused.
std::optional<Id> member_user_id(const json::object& member) {
    const json::value* user = member.if_contains("user");
    const json::value* id = user && user->is_object() ? user->get_object().if_contains("id") : nullptr;
    if (!id) return std::nullopt;
    if (id->is_uint64()) return Id(id->get_uint64());
    if (id->is_int64() && id->get_int64() >= 0) return Id(static_cast<std::uint64_t>(id->get_int64()));
    if (!id->is_string()) return std::nullopt;
    const std::string_view text = id->get_string();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole string must be a number: "12a" stops early, "-5" and an empty string do not parse,
    // and a value beyond 64 bits reports an error.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return Id(value);
}

namespace {

// Gives null unless the search is an object with an array under "members", so callers need just
// one check for a result of another shape.
json::array* search_members(json::value& search) {
    json::object* object = search.if_object();
    json::value* members = object ? object->if_contains("members") : nullptr;
    return members ? members->if_array() : nullptr;
}

// An entry without a readable user id compares an empty optional with the id, which is not equal,
// so it never matches.
bool entry_is(const json::value& entry, Id user) {
    const json::object* object = entry.if_object();
    const json::value* member = object ? object->if_contains("member") : nullptr;
    return member && member->is_object() && member_user_id(member->get_object()) == user;
}

}  // namespace

// Returns the first match as a pointer into the search itself, so edits change the cache in place.
// It stops being valid once the array is rebuilt, as retain_other_members does. The unchecked at
// and get_object calls rely on entry_is having tested both.
json::object* cached_member(json::value& search, Id user) {
    json::array* members = search_members(search);
    if (!members) return nullptr;
    for (json::value& entry : *members)
        if (entry_is(entry, user)) return &entry.get_object().at("member").get_object();
    return nullptr;
}

// Returns whether the member was found and taken out.
bool retain_other_members(json::value& search, Id user) {
    json::array* members = search_members(search);
    if (!members) return false;
    // Taken before the entries are moved, since comparing the sizes is how a removal is noticed.
    const std::size_t before = members->size();
    // The entries that stay are moved over in their order and the array is put back even when
    // nothing matched, so the list keeps its contents either way.
    json::array kept;
    for (json::value& entry : *members)
        if (!entry_is(entry, user)) kept.push_back(std::move(entry));
    *members = std::move(kept);
    if (members->size() == before) return false;
    json::value* total = search.get_object().if_contains("total_result_count");
    // The total is lowered along with the list and stops at 0: 10 becomes 9, and 0 stays 0 instead
    // of wrapping round in the unsigned case. A missing or non-integer total is left alone.
    if (total && total->is_int64() && total->get_int64() >= 0) *total = std::max<std::int64_t>(0, total->get_int64() - 1);
    else if (total && total->is_uint64()) *total = total->get_uint64() == 0 ? 0 : total->get_uint64() - 1;
    return true;
}

}  // namespace kestrava::member_menu
