/*
 * Decides from the given store and situation alone, as a row of early refusals, and keeps nothing
 * between calls.
 */
#include "notifications/notification_rules.hpp"

namespace kestrava::notifications {

namespace {

bool blocked(const Store& store, discord::model::Id user) {
    const auto relation = store.relationships.find(user);
    return relation != store.relationships.end() &&
           relation->second.type == discord::model::RelationshipType::blocked;
}

}  // namespace

bool shown_on_desktop(const Store& store, const discord::model::Message& message, const Situation& situation) {
    if (!situation.enabled || situation.streamer_silenced) return false;
    if (store.status == "dnd") return false;
    if (blocked(store, message.author.id)) return false;
    // An empty shown_channel equals no id, so a focused window that shows no conversation does not
    // hold the message back.
    return !(situation.window_focused && situation.shown_channel == message.channel_id);
}

}  // namespace kestrava::notifications
