#pragma once
// The profiles the service sent, one per user and server, and the keys asked
// for: each key is sent at most once until the map is reset, a failed load
// stays as its error text.

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "discord/model/profile.hpp"

namespace kestrava::profiles {

using Id = discord::model::Id;

// Whose profile, as seen in a server or (none) outside servers.
using ProfileKey = std::pair<Id, std::optional<Id>>;

struct ProfileKeyHash {
    std::size_t operator()(const ProfileKey& key) const {
        const std::uint64_t guild = key.second ? key.second->get() + 1 : 0;
        return std::hash<std::uint64_t>{}(key.first.get() * 0x9E3779B97F4A7C15ull ^ guild);
    }
};

// A loaded profile or the error text of a failed load.
using ProfileEntry = std::expected<discord::model::UserProfile, std::string>;

class ProfileMap {
public:
    // The best loaded profile for the pair: the exact key, else the global
    // profile, else any loaded server profile of the user.
    const discord::model::UserProfile* cached(Id user, std::optional<Id> guild) const;
    // The exact key's profile when it loaded.
    const discord::model::UserProfile* exact(Id user, std::optional<Id> guild) const;
    const ProfileEntry* entry(const ProfileKey& key) const;

    // Whether a request should go out for the key now: not answered and not
    // asked for before. A true answer counts the key as asked for.
    bool claim(const ProfileKey& key);
    // For views that only read: the key is asked for with the next drain.
    void enqueue(const ProfileKey& key) const { queue_.push_back(key); }
    // The queued keys still to send, in queue order; the queue is left empty.
    std::vector<ProfileKey> drain();

    void store(const ProfileKey& key, ProfileEntry entry);
    // Changes the user record of every loaded profile of the user.
    void update_user(Id user, const std::function<void(discord::model::User&)>& change);
    // A saved profile is fetched again by the next view that needs it.
    void forget(const ProfileKey& key);
    void reset();

    bool asked(const ProfileKey& key) const { return requests_.contains(key); }

private:
    std::unordered_map<ProfileKey, ProfileEntry, ProfileKeyHash> entries_;
    std::unordered_set<ProfileKey, ProfileKeyHash> requests_;
    // Appended through a shared reference during the layout, drained after it.
    mutable std::vector<ProfileKey> queue_;
};

}  // namespace kestrava::profiles
