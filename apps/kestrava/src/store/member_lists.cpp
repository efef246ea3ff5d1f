// Lazy member lists: the slices of each guild member list the service sends.

#include <boost/json/value.hpp>

#include <algorithm>

#include "store/json_read.hpp"
#include "store/store.hpp"
#include "util/log.hpp"

namespace kestrava {

using namespace store;

namespace {

constexpr std::size_t kSlack = 1024;

// A group id: a string as it is, or the decimal text of an id.
std::optional<std::string> group_id_text(const json::value* value) {
    if (auto text = as_text(value)) return std::string(*text);
    if (auto id = read_id(value)) return id->to_string();
    return std::nullopt;
}

std::size_t index_of(const json::value& op, std::string_view key) {
    auto index = as_count(member(op, key));
    return static_cast<std::size_t>(std::min<std::uint64_t>(index.value_or(0), SIZE_MAX));
}

// The n-th element of "range" as a position, else 0.
std::size_t range_at(const json::value& op, std::size_t n) {
    const auto* range = as_array(member(op, "range"));
    if (range == nullptr || range->size() <= n) return 0;
    auto position = as_count(&(*range)[n]);
    return static_cast<std::size_t>(std::min<std::uint64_t>(position.value_or(0), SIZE_MAX));
}

void note_budget(std::string_view what) {
    static const auto log = util::log::logger("kestrava::store");
    util::log::debug(*log, "member list: {} over budget, cut", what);
}

}  // namespace

MemberListItem MemberListItem::from_value(const json::value& value, std::vector<discord::model::User>& read_users) {
    if (const auto* group = store::member(value, "group")) {
        auto id = group_id_text(store::member(group, "id"));
        if (!id) return {};
        auto count = as_count(store::member(group, "count")).value_or(0);
        return {MemberListGroup{std::move(*id), static_cast<std::uint32_t>(count)}};
    }
    const auto* row = store::member(value, "member");
    if (row == nullptr) return {};
    auto user = read_record<discord::model::User>(store::member(row, "user"));
    if (!user) return {};

    MemberListMember result;
    result.user_id = user->id;
    read_users.push_back(std::move(*user));
    if (const auto* presence = store::member(row, "presence")) {
        if (auto read = Presence::from_value(*presence)) result.presence = std::move(read->second);
    }
    if (auto nick = as_text(store::member(row, "nick"))) result.nick = std::string(*nick);
    result.roles = read_id_list(store::member(row, "roles"));
    result.display_name_styles = read_record<discord::model::DisplayNameStyle>(store::member(row, "display_name_styles"));
    if (auto since = as_text(store::member(row, "premium_since"))) result.premium_since = std::string(*since);
    return {discord::model::Box<MemberListMember>(std::move(result))};
}

void Store::apply_member_list_update(const json::value& data) {
    auto guild_id = read_id(member(data, "guild_id"));
    auto list_id = as_text(member(data, "id"));
    if (!guild_id || !list_id) return;
    note_change(Domain::members | Domain::users | Domain::presences);

    MemberListKey key{*guild_id, std::string(*list_id)};
    auto found = member_lists.find(key);
    if (found == member_lists.end()) {
        if (member_lists.size() >= store_budget::max_member_lists) {
            note_budget("list count");
            return;
        }
        found = member_lists.emplace(std::move(key), MemberList{}).first;
    }
    MemberList& list = found->second;

    if (auto count = as_count(member(data, "member_count"))) list.member_count = static_cast<std::uint32_t>(*count);
    if (auto count = as_count(member(data, "online_count"))) list.online_count = static_cast<std::uint32_t>(*count);
    if (const auto* groups = as_array(member(data, "groups"))) {
        std::unordered_map<std::string, std::uint32_t> fresh;
        for (const auto& element : *groups) {
            auto id = group_id_text(member(element, "id"));
            if (!id) continue;
            fresh[std::move(*id)] = static_cast<std::uint32_t>(as_count(member(element, "count")).value_or(0));
        }
        list.groups = std::move(fresh);
    }

    std::size_t bound = std::size_t{list.member_count} + list.groups.size() + kSlack;
    if (bound > store_budget::max_member_list_slots) bound = store_budget::max_member_list_slots;
    auto& items = list.items;
    std::vector<discord::model::User> read_users;

    const auto* ops = as_array(member(data, "ops"));
    for (const json::value& op : ops ? std::span<const json::value>(ops->data(), ops->size())
                                     : std::span<const json::value>()) {
        auto name = as_text(member(op, "op"));
        if (!name) continue;
        if (*name == "SYNC") {
            std::size_t position = std::min(range_at(op, 0), bound);
            if (const auto* elements = as_array(member(op, "items"))) {
                for (const auto& element : *elements) {
                    if (position >= bound) break;
                    if (position >= items.size()) items.resize(position + 1);
                    items[position++] = MemberListItem::from_value(element, read_users);
                }
            }
        } else if (*name == "INSERT") {
            std::size_t position = std::min({index_of(op, "index"), bound, items.size()});
            const auto* item = member(op, "item");
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(position),
                         item ? MemberListItem::from_value(*item, read_users) : MemberListItem{});
            if (items.size() > store_budget::max_member_list_slots) {
                note_budget("slots");
                items.pop_back();
            }
        } else if (*name == "UPDATE") {
            std::size_t position = std::min(index_of(op, "index"), bound);
            if (position >= bound) continue;
            if (items.size() < position + 1) items.resize(position + 1);
            const auto* item = member(op, "item");
            items[position] = item ? MemberListItem::from_value(*item, read_users) : MemberListItem{};
        } else if (*name == "DELETE") {
            std::size_t position = std::min(index_of(op, "index"), bound);
            if (position < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
        } else if (*name == "INVALIDATE") {
            std::size_t start = std::min(range_at(op, 0), bound);
            std::size_t end = std::min(range_at(op, 1), bound);
            for (std::size_t i = start; i <= end && i < items.size(); ++i) items[i] = MemberListItem{};
        }
    }

    write_member_list_through(*guild_id, list, read_users);
}

void Store::write_member_list_through(Id guild_id, const MemberList& list, std::vector<User>& read_users) {
    // The users this update read, by id; the last read of an id is its slot's.
    FlatMap<Id, User*> read_by_id;
    for (User& user : read_users) read_by_id.insert_or_assign(user.id, &user);
    for (const auto& item : list.items) {
        const MemberListMember* row = item.member();
        if (row == nullptr) continue;
        Id user_id = row->user_id;
        // A presence update wins over the list; my own presence is never stored.
        bool keep_presence = is_me(user_id) || presence_times.contains(user_id);
        bool offline_and_unknown = row->presence.status == "offline" && !presences.contains(user_id);
        if (!keep_presence && !offline_and_unknown) presences.insert_or_assign(user_id, row->presence);
        if (auto read = read_by_id.find(user_id); read != read_by_id.end() && !users.contains(user_id))
            users.try_emplace(user_id, std::move(*read->second));
        members.insert_or_assign(GuildUser{guild_id, user_id},
                                 GuildMember{row->roles, row->nick, row->display_name_styles});
    }
}

}  // namespace kestrava
