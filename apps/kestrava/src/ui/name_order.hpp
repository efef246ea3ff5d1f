#pragma once
// Ordering a short list of named entries with one of them kept on top.

#include <optional>
#include <string_view>

#include "discord/model/id.hpp"

namespace kestrava::ui {

struct NamedEntry {
    discord::model::Id id;
    std::string_view name;
};

// "Less than": the pinned entry first; the rest by their names lower-cased
// (Unicode rules), byte by byte, a prefix before the longer name.
bool pinned_then_name_order(std::optional<discord::model::Id> pinned, const NamedEntry& a, const NamedEntry& b);

}  // namespace kestrava::ui
