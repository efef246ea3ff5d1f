#include "profiles/profile_map.hpp"

namespace kestrava::profiles {

const ProfileEntry* ProfileMap::entry(const ProfileKey& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

const discord::model::UserProfile* ProfileMap::exact(Id user, std::optional<Id> guild) const {
    const auto* found = entry({user, guild});
    return found && found->has_value() ? &**found : nullptr;
}

const discord::model::UserProfile* ProfileMap::cached(Id user, std::optional<Id> guild) const {
    if (entries_.empty()) return nullptr;
    if (const auto* profile = exact(user, guild)) return profile;
    if (const auto* global = exact(user, std::nullopt)) return global;
    for (const auto& [key, value] : entries_)
        if (key.first == user && value.has_value()) return &*value;
    return nullptr;
}

bool ProfileMap::claim(const ProfileKey& key) {
    if (entries_.contains(key)) return false;
    return requests_.insert(key).second;
}

std::vector<ProfileKey> ProfileMap::drain() {
    std::vector<ProfileKey> queued = std::exchange(queue_, {});
    std::vector<ProfileKey> to_send;
    for (const auto& key : queued)
        if (claim(key)) to_send.push_back(key);
    return to_send;
}

void ProfileMap::store(const ProfileKey& key, ProfileEntry entry) { entries_.insert_or_assign(key, std::move(entry)); }

void ProfileMap::forget(const ProfileKey& key) {
    entries_.erase(key);
    requests_.erase(key);
}

void ProfileMap::reset() {
    entries_.clear();
    requests_.clear();
    queue_.clear();
}

void ProfileMap::update_user(Id user, const std::function<void(discord::model::User&)>& change) {
    for (auto& [key, entry] : entries_)
        if (key.first == user && entry) change(entry->user);
}

}  // namespace kestrava::profiles
