/*
 * Turns the store's relationships into what the friends page shows: filtered and sorted rows, the
 * vertical plan built from them, and each row's subtitle and buttons. page_plan() relies on
 * friend_rows() for its order and its received count, so the two have to change together.
 * FriendListCache stands in front of friend_rows() and rebuilds when part of its key differs.
 * Nothing here paints or changes the store, and the rows point at user records instead of copying
 * them.
 */
#include "friends/friend_rows.hpp"

#include <algorithm>

#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "ui/avatar.hpp"
#include "ui/person.hpp"
#include "ui/presence_line.hpp"

namespace kestrava::friends {
namespace {

using discord::model::Activity;
using discord::model::ActivityType;
using discord::model::User;

// Tab numbers above 2 fall to the default and list blocked users. A relationship of another type,
// such as 0, matches no tab and is never listed.
bool kept_by_tab(const Store& store, RelationshipKind kind, Id user, FriendsTab tab) {
    switch (tab) {
        case kOnlineTab: return kind == kFriend && store.status_of(user) != "offline";
        case kAllTab: return kind == kFriend;
        case kPendingTab: return kind == kIncoming || kind == kOutgoing;
        default: return kind == kBlocked;
    }
}

std::string row_name(const discord::model::Relationship& relationship, const User& user) {
    if (relationship.nickname && !relationship.nickname->empty()) return *relationship.nickname;
    const std::string& name = discord::model::display_name(user);
    return name.empty() ? std::string(i18n::tr("Unknown")) : name;
}

bool in_voice(const Store& store, Id user) {
    return std::ranges::any_of(store.voice_channel_users, [&](const auto& entry) {
        return std::ranges::find(entry.second, user) != entry.second.end();
    });
}

}  // namespace

FriendList friend_rows(const Store& store, FriendsTab tab, std::string_view search) {
    struct Sorted {
        FriendRow row;
        std::string key;
    };
    const std::string query = ui::lowered_name(search);
    std::vector<Sorted> kept;
    for (const auto& [id, relationship] : store.relationships) {
        const auto kind = static_cast<RelationshipKind>(relationship.type);
        if (!kept_by_tab(store, kind, id, tab)) continue;
        // Static because rows may keep a pointer to it after the function returns; a local one
        // would dangle.
        static const User kNobody{};
        const auto known = store.users.find(id);
        const User* user = known != store.users.end() ? &known->second
                           : relationship.user     ? &*relationship.user
                                                   : &kNobody;
        std::string name = row_name(relationship, *user);
        // The key is taken before the name is moved into the row, and it serves both the search
        // and the sort.
        std::string key = ui::lowered_name(name);
        // The search looks at the shown name and the username: "ROB" finds a friend nicknamed "Bo"
        // whose username is "robert". A display name hidden by a nickname isn't searched.
        if (!query.empty() && !key.contains(query) && !ui::lowered_name(user->username).contains(query)) continue;
        kept.push_back({{user, std::move(name), id, kind}, std::move(key)});
    }
    // Outgoing requests go last whatever their names, which matters only on the Pending tab. Rows
    // with equal keys keep the order in which the store's map gave them.
    std::ranges::stable_sort(kept, [](const Sorted& a, const Sorted& b) {
        const bool a_out = a.row.kind == kOutgoing, b_out = b.row.kind == kOutgoing;
        if (a_out != b_out) return !a_out;
        return a.key < b.key;
    });
    FriendList list;
    for (auto& entry : kept) {
        if (entry.row.kind == kIncoming) ++list.received_count;
        list.rows.push_back(std::move(entry.row));
    }
    return list;
}

const FriendList& FriendListCache::rows(const Store& store, FriendsTab tab, std::string_view search) {
    // The key holds everything the list is built from, including the language, since the "Unknown"
    // name is translated. An input added to friend_rows() needs a place here too, or the old list
    // would be served.
    Key key{.store = &store,
            .revision = store.revisions().of(Domain::users | Domain::presences | Domain::relationships),
            .users = store.users.size(),
            .relationships = store.relationships.size(),
            .language = i18n::current_language(),
            .tab = tab,
            .search = std::string(search)};
    // An unset key differs from every key, so the first call builds. The key is stored after the
    // list, so if building throws, the next call tries again. The returned reference shows the new
    // content after a later rebuild.
    if (key_ != key) {
        list_ = friend_rows(store, tab, search);
        key_ = std::move(key);
    }
    return list_;
}

// The first match wins: offline, an activity, voice, a custom status, then the plain status. A
// user without a presence counts as offline, and that returns before voice is looked at.
FriendSubtitle friend_subtitle(const Store& store, Id user) {
    const auto presence = store.presences.find(user);
    if (presence == store.presences.end() || presence->second.status == "offline")
        return {.text = ui::status_text("offline")};
    const auto& activities = presence->second.activities;
    const auto first = std::ranges::find_if(activities, [](const Activity& a) { return a.type != ActivityType::custom_status; });
    if (first != activities.end()) {
        FriendSubtitle line{.kind = FriendSubtitle::Kind::activity};
        line.icon = first->type == ActivityType::streaming   ? "\uE768"
                    : first->type == ActivityType::listening ? "\uE7F6"
                                                             : "\uE7FC";
        if (first->type == ActivityType::streaming)
            line.text = first->details ? *first->details : first->name;
        else if (first->type == ActivityType::listening)
            line.text = ui::activity_subtitle(*first);
        else
            line.text = first->name;
        // At least one activity was found above, so the subtraction can't wrap below zero. A
        // custom status, a game and a song count 2 and give 1 more.
        line.more = static_cast<std::size_t>(std::ranges::count_if(
                        activities, [](const Activity& a) { return a.type != ActivityType::custom_status; })) -
                    1;
        return line;
    }
    if (in_voice(store, user)) return {.kind = FriendSubtitle::Kind::voice, .icon = "\uE767", .text = std::string(i18n::tr("In voice"))};
    if (const auto line = ui::presence_line(activities); line && line->custom_text)
        return {.kind = FriendSubtitle::Kind::custom, .text = *line->custom_text, .emoji_image = line->emoji_image};
    return {.text = ui::status_text(presence->second.status)};
}

RowControls row_controls(RelationshipKind kind, bool pending) {
    constexpr float kFirst = 18, kSecond = 18 + 46;
    // The spinner takes the middle of the buttons it replaces: an incoming request has them at 18
    // and 64, so it stands at 41; the others have one, at 18. Friends keep their buttons while a
    // change is pending.
    if (pending && kind != kFriend) return {.spinner_offset = kind == kIncoming ? 41.0f : kFirst};
    switch (kind) {
        case kFriend:
            return {{{kFirst, "", i18n::marked("More"), kUserMenu},
                     {kSecond, "\uE8BD", i18n::marked("Message"), kMessage}}};
        case kIncoming:
            return {{{kFirst, "\uE711", i18n::marked("Ignore"), kRemove, true},
                     {kSecond, "\uE73E", i18n::marked("Accept"), kAccept, false, true}}};
        case kOutgoing: return {{{kFirst, "\uE711", i18n::marked("Cancel"), kRemove, true}}};
        default: return {{{kFirst, "\uE711", i18n::marked("Unblock"), kRemove, true}}};
    }
}

// Two received and three sent requests give a heading, two rows, a gap of 8, a heading, three rows
// and a gap of 12: 50 + 124 + 8 + 50 + 186 + 12 = 430 points. An empty Pending tab gives only the
// closing gap, while the other tabs still show a heading with 0.
std::vector<PageItem> page_plan(const FriendList& list, FriendsTab tab) {
    using Kind = PageItem::Kind;
    std::vector<PageItem> plan;
    const auto heading = [&](std::string text) { plan.push_back({Kind::heading, std::move(text), 50}); };
    const std::size_t n = list.rows.size();
    switch (tab) {
        case kOnlineTab: heading(i18n::tr_args("Online — {n}", {{"n", n}})); break;
        case kAllTab: heading(i18n::tr_args("All friends — {n}", {{"n", n}})); break;
        case kPendingTab:
            if (list.received_count > 0) heading(i18n::tr_args("Received — {n}", {{"n", list.received_count}}));
            break;
        default: heading(i18n::tr_args("Blocked — {n}", {{"n", n}})); break;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Finds the one place where outgoing rows begin, which works because friend_rows() sorts
        // them last; mixed rows would repeat the heading.
        const bool first_sent = tab == kPendingTab && list.rows[i].kind == kOutgoing &&
                                (i == 0 || list.rows[i - 1].kind != kOutgoing);
        if (first_sent) {
            if (i > 0) plan.push_back({Kind::gap, {}, 8});
            // The difference is the sent count only because the Pending tab holds nothing but
            // incoming and outgoing rows.
            heading(i18n::tr_args("Sent — {n}", {{"n", n - list.received_count}}));
        }
        plan.push_back({Kind::row, {}, 62, i});
    }
    plan.push_back({Kind::gap, {}, 12});
    return plan;
}

}  // namespace kestrava::friends
