/*
 * Builders that fill a Store in memory: person makes a user value, relate and present write a
 * relationship or presence into the store under the user's id, and doing makes an activity to hand
 * to present. Both writers use insert_or_assign, so a second call for the same id replaces the
 * earlier entry instead of being ignored.
 */
#pragma once
// A store of related users for the friends screen's tests.

#include <string>

#include "store/store.hpp"

namespace kestrava::friends::testing {

using discord::model::Activity;
using discord::model::ActivityType;
using discord::model::Id;
using discord::model::RelationshipType;

inline discord::model::User person(std::uint64_t id, std::string name, std::optional<std::string> global = std::nullopt) {
    discord::model::User u;
    u.id = Id(id);
    u.username = std::move(name);
    u.global_name = std::move(global);
    return u;
}

inline void relate(Store& store, const discord::model::User& u, RelationshipType type,
                   std::optional<std::string> nickname = std::nullopt) {
    discord::model::Relationship r;
    // The relationship carries the same id that keys the map, so the two agree.
    r.id = u.id;
    r.type = type;
    r.nickname = std::move(nickname);
    r.user = u;
    store.relationships.insert_or_assign(u.id, r);
}

inline Activity doing(std::string name, ActivityType type = ActivityType::playing,
                      std::optional<std::uint64_t> start = std::nullopt) {
    Activity a;
    a.type = type;
    a.name = std::move(name);
    // Without a start the timestamps keep their default.
    if (start) a.timestamps = discord::model::ActivityTimestamps{.start = start, .end = std::nullopt};
    return a;
}

inline void present(Store& store, std::uint64_t id, std::string status, std::vector<Activity> activities = {}) {
    Presence p;
    p.status = std::move(status);
    p.activities = std::move(activities);
    store.presences.insert_or_assign(Id(id), p);
}

}  // namespace kestrava::friends::testing
