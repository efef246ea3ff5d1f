#include "nav/guild_dialogs.hpp"

#include <algorithm>

#include "store/store.hpp"

namespace kestrava::nav {

std::vector<ActiveThread> active_thread_rows(const Store& store, Id guild_id) {
    const auto base = store.my_guild_permissions(guild_id);
    std::vector<ActiveThread> rows;
    for (const auto& [id, channel] : store.channels) {
        if (channel.guild_id != guild_id || !discord::model::is_thread(channel.type)) continue;
        if (channel.thread_metadata && channel.thread_metadata->archived) continue;
        if (!channel.parent_id) continue;
        const auto parent = store.channels.find(*channel.parent_id);
        if (parent == store.channels.end()) continue;
        if (parent->second.guild_id && base) {
            const auto permissions = store.channel_permissions(parent->second, *base);
            if (permissions && (*permissions & permission::view_channel) == 0) continue;
        }
        rows.push_back({store.channel_title(parent->second), store.channel_title(channel), id,
                        channel.message_count.value_or(0)});
    }
    std::ranges::stable_sort(rows, [](const ActiveThread& a, const ActiveThread& b) {
        if (a.parent_name != b.parent_name) return a.parent_name < b.parent_name;
        return a.id > b.id;
    });
    return rows;
}

}  // namespace kestrava::nav
