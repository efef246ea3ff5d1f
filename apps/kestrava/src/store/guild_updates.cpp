// Changes to known guilds: renames, removal, roles, emoji, stickers, my roles.

#include <boost/json/value.hpp>

#include "store/json_read.hpp"
#include "store/store.hpp"

namespace kestrava {

using namespace store;

namespace {

discord::model::Guild* stored_guild(Store& store, const json::value* id_value) {
    auto guild_id = read_id(id_value);
    if (!guild_id) return nullptr;
    auto found = store.guilds.find(*guild_id);
    return found == store.guilds.end() ? nullptr : &found->second;
}

// Replaces a guild's list with the one under `key` when every element reads.
template <class T>
void replace_list(Store& store, const json::value& data, std::string_view key,
                  std::vector<T> discord::model::Guild::*field) {
    auto* guild = stored_guild(store, member(data, "guild_id"));
    const auto* elements = as_array(member(data, key));
    if (guild == nullptr || elements == nullptr) return;
    store.note_change(Domain::guilds);
    if (auto list = T::vec_from_value_seq_ref(*elements)) guild->*field = std::move(*list);
}

}  // namespace

void Store::apply_guild_update(const json::value& data) {
    auto* guild = stored_guild(*this, member(data, "id"));
    if (guild == nullptr) return;
    note_change(Domain::guilds);
    if (auto name = as_text(member(data, "name"))) guild->name = std::string(*name);
    if (const auto* icon = member(data, "icon")) {
        auto text = as_text(icon);
        guild->icon = text ? std::optional<std::string>(*text) : std::nullopt;
    }
    if (auto owner = read_id(member(data, "owner_id"))) guild->owner_id = owner;
    guild->apply_extras(data);
}

void Store::apply_guild_delete(Id guild_id) {
    note_change(Domain::guilds);
    if (auto found = guilds.find(guild_id); found != guilds.end()) {
        for (Id channel_id : found->second.channel_ids) channels.erase(channel_id);
        guilds.erase(found);
    }
    std::erase(guild_ids, guild_id);
    my_roles.erase(guild_id);
}

void Store::apply_role_upsert(const json::value& data) {
    auto* guild = stored_guild(*this, member(data, "guild_id"));
    auto role = read_record<discord::model::Role>(member(data, "role"));
    if (guild == nullptr || !role) return;
    note_change(Domain::guilds);
    std::erase_if(guild->roles, [&](const discord::model::Role& r) { return r.id == role->id; });
    guild->roles.push_back(std::move(*role));
}

void Store::apply_role_delete(const json::value& data) {
    auto* guild = stored_guild(*this, member(data, "guild_id"));
    auto role_id = read_id(member(data, "role_id"));
    if (guild == nullptr || !role_id) return;
    note_change(Domain::guilds);
    std::erase_if(guild->roles, [&](const discord::model::Role& r) { return r.id == *role_id; });
}

void Store::apply_emojis_update(const json::value& data) {
    replace_list(*this, data, "emojis", &Guild::emojis);
}

void Store::apply_stickers_update(const json::value& data) {
    replace_list(*this, data, "stickers", &Guild::stickers);
}

void Store::apply_my_member_roles(const json::value& data) {
    auto user_id = read_id(member(data, "user", "id"));
    if (!user_id || !is_me(*user_id)) return;
    auto guild_id = read_id(member(data, "guild_id"));
    if (!guild_id) return;
    note_change(Domain::guilds);
    my_roles.insert_or_assign(*guild_id, read_id_list(member(data, "roles")));
}

}  // namespace kestrava
