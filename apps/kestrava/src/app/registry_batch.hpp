#pragma once
// The user ids views queued for a registry lookup, sent at most once a
// frame: sorted, without repeats, and without users asked about in the last
// minute.

#include <chrono>
#include <optional>
#include <unordered_map>
#include <vector>

#include "discord/model/id.hpp"

namespace kestrava::app {

struct RegistryBatch {
    std::vector<discord::model::Id> queue;
    std::unordered_map<discord::model::Id, std::chrono::steady_clock::time_point> asked;
};

// Takes the whole queue; the ids to look up now (ascending), noted as asked
// at `now`; none when lookups are not allowed or nothing is left.
std::optional<std::vector<discord::model::Id>> take_lookup(RegistryBatch& batch, bool allowed,
                                                           std::chrono::steady_clock::time_point now);

}  // namespace kestrava::app
