/*
 * Collects the hidden authors once, when built; a later change of the relationships shows only in
 * a new HiddenAuthors.
 */
#include "chat/hidden_messages.hpp"

#include <algorithm>

#include "store/store.hpp"

namespace kestrava::chat {

HiddenAuthors::HiddenAuthors(const Store& store, HideRule rule) {
    if (!rule.on) return;
    for (const auto& [id, relationship] : store.relationships)
        if (relationship.type == discord::model::RelationshipType::blocked ||
            (rule.also_ignored && relationship.user_ignored))
            ids_.push_back(id);
    // The binary search in hides() needs this order.
    std::ranges::sort(ids_);
}

bool HiddenAuthors::hides(const discord::model::Message& message) const {
    return std::ranges::binary_search(ids_, message.author.id);
}

}  // namespace kestrava::chat
