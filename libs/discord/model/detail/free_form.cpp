/*
 * Sorts the members of each object in a JSON tree by key, children before their parent, changing
 * the tree in place.
 */
#include "discord/model/detail/free_form.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace discord::model::detail {

void order_free_form_keys(boost::json::value& value) {
    if (auto* array = value.if_array()) {
        for (auto& element : *array) order_free_form_keys(element);
        return;
    }
    auto* object = value.if_object();
    if (!object) return;
    for (auto& member : *object) order_free_form_keys(member.value());
    // std::string_view compares its bytes as unsigned characters.
    const auto by_key = [](const boost::json::key_value_pair& a, const boost::json::key_value_pair& b) {
        return a.key() < b.key();
    };
    // Input already in order, including empty and one-member objects, skips the rebuild and its
    // allocations.
    if (std::is_sorted(object->begin(), object->end(), by_key)) return;
    // Pointers are sorted because a key_value_pair cannot be assigned, so std::sort could not swap
    // the members themselves.
    std::vector<boost::json::key_value_pair*> members;
    members.reserve(object->size());
    for (auto& member : *object) members.push_back(&member);
    std::sort(members.begin(), members.end(), [&](auto* a, auto* b) { return by_key(*a, *b); });
    // Sharing the old object's storage lets the final move assignment take over the contents; with
    // a different storage Boost.JSON would copy them.
    boost::json::object ordered(object->storage());
    ordered.reserve(object->size());
    for (auto* member : members) ordered.emplace(member->key(), std::move(member->value()));
    *object = std::move(ordered);
}

}  // namespace discord::model::detail
