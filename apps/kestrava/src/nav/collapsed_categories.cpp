#include "nav/collapsed_categories.hpp"

#include <map>
#include <string>

#include "picker/name_match.hpp"
#include "store/store.hpp"
#include "ui/json_get.hpp"

namespace kestrava::nav {

namespace {

namespace json = boost::json;

std::optional<discord::model::Id> guild_of(discord::model::Id channel, const Store& store) {
    const auto found = store.channels.find(channel);
    if (found == store.channels.end()) return std::nullopt;
    return found->second.guild_id;
}

}  // namespace

bool CollapsedCategories::set_collapsed(Id category, bool collapsed, Instant now, bool demo) {
    const bool changed = collapsed ? collapsed_.insert(category).second : collapsed_.erase(category) > 0;
    if (!demo) deadline_ = now + kFlushDelay;
    return changed;
}

void CollapsedCategories::restore(std::span<const Id> saved) {
    collapsed_ = {saved.begin(), saved.end()};
    sent_ = collapsed_;
}

bool CollapsedCategories::flush_due(Instant now) {
    if (!deadline_ || now < *deadline_) return false;
    deadline_.reset();
    return true;
}

std::optional<json::object> CollapsedCategories::flush(json::object patches, const Store& store) {
    deadline_.reset();
    std::set<std::uint64_t> current, last_sent;
    std::map<std::uint64_t, std::uint64_t> server_of;  // a category unknown to the store is kept, never sent
    const auto note = [&](Id category, std::set<std::uint64_t>& into) {
        into.insert(category.get());
        if (const auto guild = guild_of(category, store)) server_of.emplace(category.get(), guild->get());
    };
    for (const Id id : collapsed_) note(id, current);
    for (const Id id : sent_) note(id, last_sent);
    ui::expression::collapsed_category_patch(patches, current, last_sent, server_of);
    if (patches.empty()) return std::nullopt;
    sent_ = collapsed_;
    return patches;
}

namespace {

// Adds the "channel_id" of every override whose "collapsed" is true, of each
// per-server settings entry whose "channel_overrides" is a list.
void collapsed_channel_ids(std::span<const json::value> entries, std::set<Id>& collapsed) {
    for (const auto& entry : entries) {
        const auto* object = entry.if_object();
        const auto* overrides = object ? object->if_contains("channel_overrides") : nullptr;
        if (!overrides || !overrides->is_array()) continue;
        for (const auto& item : overrides->get_array()) {
            const auto* fields = item.if_object();
            const auto* flag = fields ? fields->if_contains("collapsed") : nullptr;
            if (!flag || !flag->is_bool() || !flag->get_bool()) continue;
            if (const auto channel = ui::json::get_u64(item, "channel_id")) collapsed.insert(Id(*channel));
        }
    }
}

}  // namespace

bool CollapsedCategories::sync(std::span<const json::value> entries, bool full, const Store& store) {
    std::set<Id> servers;
    for (const auto& entry : entries)
        if (entry.is_object())
            if (const auto guild = ui::json::get_u64(entry, "guild_id")) servers.insert(Id(*guild));
    const auto before = collapsed_;
    std::erase_if(collapsed_, [&](Id channel) {
        const auto guild = guild_of(channel, store);
        return guild && (full || servers.contains(*guild));
    });
    collapsed_channel_ids(entries, collapsed_);
    sent_ = collapsed_;
    return collapsed_ != before;
}

}  // namespace kestrava::nav
