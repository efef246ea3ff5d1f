#pragma once
// What a moderator may do to a server member, and the requests it makes: the
// role order that decides who acts on whom, the facts the member menu shows
// its rows by, the dialogs' editing records and the request each confirmed
// dialog or menu pick sends. Window-free, so the rules test without a frame.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <boost/json/value.hpp>

#include "backend/command.hpp"
#include "discord/model/id.hpp"
#include "discord/model/user.hpp"
#include "i18n/i18n.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::member_menu {

using Id = discord::model::Id;

namespace permission {
inline constexpr std::uint64_t kick_members = 1ull << 1;
inline constexpr std::uint64_t ban_members = 1ull << 2;
inline constexpr std::uint64_t administrator = 1ull << 3;
inline constexpr std::uint64_t mute_members = 1ull << 22;
inline constexpr std::uint64_t deafen_members = 1ull << 23;
inline constexpr std::uint64_t move_members = 1ull << 24;
inline constexpr std::uint64_t change_nickname = 1ull << 26;
inline constexpr std::uint64_t manage_nicknames = 1ull << 27;
inline constexpr std::uint64_t manage_roles = 1ull << 28;
inline constexpr std::uint64_t moderate_members = 1ull << 40;
// Any of these makes opening the menu look the member up.
inline constexpr std::uint64_t any_moderation =
    kick_members | ban_members | manage_nicknames | manage_roles | moderate_members;
}  // namespace permission

// (server, user) → the end of the member's timeout in Unix seconds.
using TimeoutEnds = std::map<std::pair<std::uint64_t, std::uint64_t>, std::int64_t>;

// Whether I may act on `target` in `guild`: never on myself or the owner,
// always as the owner, else when the target's highest role is below mine.
bool outranks(const Store& store, Id guild, Id target);

// The global name when present and not empty, else the username.
std::string display_name(const discord::model::User& user);

// What the menu knows of its member this frame.
struct MenuFacts {
    bool self = false;
    bool outranks = false;
    bool can_nick = false;
    bool can_timeout = false;
    bool timed_out = false;
    bool blocked = false;
    bool is_bot = false;
    bool has_roles = false;
    std::uint64_t permissions = 0;
    // "Add Friend Nickname" or "Change Friend Nickname" for a friend.
    std::optional<std::string_view> friend_label;
    // The member's voice state in one of the server's channels.
    bool in_voice = false;
    bool server_muted = false;
    bool server_deafened = false;
    // I am in the call of the member's voice channel.
    bool same_call = false;
    bool locally_muted = false;
    bool self_deafened = false;
    float user_volume = 100.0f;
    // The volume of the member's stream in percent while I watch it.
    std::optional<float> stream_volume;
};

// The facts the store and the timeout table give (the call's are the host's).
MenuFacts menu_facts(const Store& store, Id guild, const discord::model::User& target, const TimeoutEnds& timeouts,
                     std::int64_t now_seconds);

enum class Entry : unsigned char {
    profile,
    mention,
    message,
    add_note,
    friend_nickname,
    user_volume,
    stream_volume,
    local_mute,
    deafen,
    change_nickname,
    block,
    unblock,
    roles,
    server_mute,
    server_deafen,
    disconnect,
    timeout,
    remove_timeout,
    kick,
    ban,
    copy_id,
};

enum class RowKind : unsigned char { plain, danger, check, slider, submenu };

struct EntryRow {
    Entry entry;
    bool separator_before = false;
    RowKind kind = RowKind::plain;
    bool checked = false;  // a check row's current value
    friend bool operator==(const EntryRow&, const EntryRow&) = default;
};

// The rows in their order; a group's separator only where a row came before.
std::vector<EntryRow> entries(const MenuFacts& facts);

// Whether picking the entry leaves the menu open (check rows, sliders, roles).
bool keeps_menu_open(Entry entry);

// One row of the Roles submenu.
struct RoleRow {
    std::string name;
    Id id;
    std::uint32_t color = 0;
    bool has = false;
    bool editable = false;  // not managed and below my highest role
};

// The server's roles but @everyone, highest first (ties by id), marked for the member.
std::vector<RoleRow> role_rows(const Store& store, Id guild, Id target);

// The composer text with a mention of `user` after it ("<@id> "), one space
// before it when the text is neither empty nor ends in one.
std::string with_mention(std::string text, Id user);

// What a request in flight does, kept until its answer arrives.
namespace act {
struct MemberLookup {
    Id guild;
};
struct Nickname {
    Id guild, user;
};
struct Role {
    Id guild, user, role;
    bool add = false;
};
struct Timeout {
    std::optional<std::int64_t> end;  // none: the timeout is removed
    std::string name;
    Id guild, user;
};
struct Kick {
    std::string name;
    Id guild, user;
};
struct Ban {
    std::string name;
    Id guild, user;
};
struct Other {
    const char* label;  // the catalogue key of "Couldn't {what}"
};
struct PruneEstimate {
    Id guild;
    std::uint32_t days = 0;
};
struct Prune {
    Id guild;
    std::uint64_t count = 0;  // the estimate the person confirmed
};
}  // namespace act

using ModAction = std::variant<act::MemberLookup, act::Nickname, act::Role, act::Timeout, act::Kick, act::Ban,
                               act::Other, act::PruneEstimate, act::Prune>;

// The {what} of "Couldn't {what}: {e}"; none where a failure is not a toast.
std::optional<std::string_view> failure_what(const ModAction& action);

struct ModRequest {
    backend::HttpMethod method = backend::HttpMethod::get;
    std::string path;
    std::optional<boost::json::value> body;
    std::string reason;  // trimmed when sent; empty: no audit-log reason
    ModAction what;
};

struct PendingAction {
    std::string key;
    ModAction what;
};

// The moderation dialogs' editing records.
namespace dialog {
struct Nickname {
    discord::model::User user;
    Id guild;
    std::string text;
};
struct Timeout {
    discord::model::User user;
    Id guild;
    std::string reason;
    std::uint64_t seconds = 60;
};
struct Kick {
    discord::model::User user;
    Id guild;
    std::string reason;
};
struct Ban {
    discord::model::User user;
    Id guild;
    std::optional<std::size_t> choice;
    std::string other_reason;
    std::uint32_t delete_seconds = 3600;
    bool list_open = false;
    bool reason_missing = false;
};
struct Counting {};
struct Counted {
    std::uint64_t members = 0;
};
struct CountFailed {
    std::string error;
};
using PruneEstimate = std::variant<Counting, Counted, CountFailed>;
struct Prune {
    Id guild;
    std::uint32_t days = 7;
    PruneEstimate estimate = Counting{};
};
}  // namespace dialog

using Dialog = std::variant<dialog::Nickname, dialog::Timeout, dialog::Kick, dialog::Ban, dialog::Prune>;

struct Choice {
    std::uint64_t value;
    const char* label;  // catalogue key
};
inline constexpr Choice kTimeoutChoices[] = {{60, i18n::marked("60 secs")},   {300, i18n::marked("5 mins")},  {600, i18n::marked("10 mins")},
                                             {3600, i18n::marked("1 hour")},  {86400, i18n::marked("1 day")}, {604800, i18n::marked("1 week")}};
inline constexpr Choice kPruneDays[] = {{1, i18n::marked("1 day")}, {7, i18n::marked("7 days")}, {30, i18n::marked("30 days")}};
inline constexpr Choice kBanDeleteChoices[] = {{0, i18n::marked("Don't Delete Any")},        {3600, i18n::marked("Previous Hour")},
                                               {21600, i18n::marked("Previous 6 Hours")},    {43200, i18n::marked("Previous 12 Hours")},
                                               {86400, i18n::marked("Previous 24 Hours")},   {259200, i18n::marked("Previous 3 Days")},
                                               {604800, i18n::marked("Previous 7 Days")}};
inline constexpr const char* kBanReasons[] = {i18n::marked("Suspicious or spam account"), i18n::marked("Compromised or hacked account"),
                                              i18n::marked("Breaking server rules"), i18n::marked("Other")};
inline constexpr std::size_t kOtherBanReason = 3;

// "/guilds/{guild}/members/{user}".
std::string member_path(Id guild, std::string_view user);

// A time in UTC as RFC 3339 in whole seconds with the offset "+00:00".
std::string utc_offset_text(std::chrono::sys_seconds when);

// The requests confirmed dialogs send; none where nothing may be sent yet.
ModRequest nickname_request(const dialog::Nickname& dialog, bool self);
ModRequest timeout_request(const dialog::Timeout& dialog, std::chrono::sys_seconds now);
ModRequest kick_request(const dialog::Kick& dialog);
// Without a reason it raises the dialog's missing flag and sends nothing.
std::optional<ModRequest> ban_request(dialog::Ban& dialog);
// Only for a counted estimate above 0.
std::optional<ModRequest> prune_request(const dialog::Prune& dialog);
ModRequest prune_estimate_request(Id guild, std::uint32_t days);
bool prune_confirmable(const dialog::Prune& dialog);

// The requests of the menu's own rows.
ModRequest remove_timeout_request(Id guild, const discord::model::User& user);
ModRequest role_request(Id guild, Id user, Id role, bool add);
ModRequest lookup_request(Id guild, Id user);

// The member search answer's entries ("members": [{"member": {...}}]).
// The "member" object of the user's first entry; null when missing.
boost::json::object* cached_member(boost::json::value& search, Id user);
// Drops the user's entries and lowers "total_result_count" by one when one went.
bool retain_other_members(boost::json::value& search, Id user);

// The user id of a member object ("user"."id", text or integer).
std::optional<Id> member_user_id(const boost::json::object& member);

}  // namespace kestrava::member_menu
