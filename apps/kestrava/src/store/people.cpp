// Presences of others, relationships, and my status across my sessions.

#include <boost/json/value.hpp>

#include "store/json_read.hpp"
#include "store/store.hpp"

namespace kestrava {

using namespace store;

void Store::apply_presence_update(const json::value& data) {
    auto user = read_record<User>(member(data, "user"));
    if (user && !user->username.empty() && !is_me(user->id)) {
        note_change(Domain::users);
        Id id = user->id;
        users.insert_or_assign(id, std::move(*user));
    }
    apply_presence(data);
}

void Store::apply_relationship_upsert(const json::value& data) {
    auto relationship = read_record<discord::model::Relationship>(&data);
    if (!relationship) return;
    note_change(Domain::relationships | Domain::users);
    if (relationship->user) users.insert_or_assign(relationship->user->id, *relationship->user);

    if (auto earlier = relationships.find(relationship->id); earlier != relationships.end()) {
        const auto& stored = earlier->second;
        if (!relationship->user) relationship->user = stored.user;
        const auto* object = data.if_object();
        if (object == nullptr || !object->contains("since")) relationship->since = stored.since;
        if (object == nullptr || !object->contains("user_ignored")) relationship->user_ignored = stored.user_ignored;
    }
    Id id = relationship->id;
    relationships.insert_or_assign(id, std::move(*relationship));
}

void Store::apply_relationship_remove(const json::value& data) {
    if (auto id = read_id(member(data, "id"))) {
        note_change(Domain::relationships);
        relationships.erase(*id);
    }
}

void Store::apply_sessions_replace(const json::value& data) {
    note_change(Domain::presences);
    std::span<const json::value> sessions;
    if (const auto* list = data.if_array(); list && !list->empty()) {
        sessions = {list->data(), list->size()};
        const json::value* picked = &list->front();
        for (const auto& session : *list) {
            if (as_text(member(session, "session_id")) == std::string_view("all")) {
                picked = &session;
                break;
            }
        }
        if (auto picked_status = as_text(member(*picked, "status"))) status = std::string(*picked_status);
    }
    activities = activities_from_sessions(sessions, session_id, status == "invisible");
}

}  // namespace kestrava
