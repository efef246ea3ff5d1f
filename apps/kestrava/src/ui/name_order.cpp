#include "ui/name_order.hpp"

#include <string>

#include "ui/person.hpp"

namespace kestrava::ui {

bool pinned_then_name_order(std::optional<discord::model::Id> pinned, const NamedEntry& a, const NamedEntry& b) {
    if (pinned) {
        const bool a_pinned = a.id == *pinned, b_pinned = b.id == *pinned;
        if (a_pinned != b_pinned) return a_pinned;
    }
    // std::string compares as unsigned bytes, a prefix first.
    return lowered_name(a.name) < lowered_name(b.name);
}

}  // namespace kestrava::ui
