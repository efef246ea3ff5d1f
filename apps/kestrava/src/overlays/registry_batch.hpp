#pragma once
// The user ids views queued for a registry lookup, sent at most once a
// frame: sorted, without repeats, and without users asked about in the last
// minute; and the announcement of the own user that lookups wait for.

#include <chrono>
#include <optional>
#include <unordered_map>
#include <vector>

#include "discord/model/id.hpp"

namespace kestrava::overlays {

struct RegistryBatch {
    std::vector<discord::model::Id> queue;
    std::unordered_map<discord::model::Id, std::chrono::steady_clock::time_point> asked;
};

// The own user's announcement at the registry: who was announced (or
// withdrawn) last and the switch and invisibility then.
struct RegistryAnnouncement {
    std::optional<discord::model::Id> user;  // none: not started, lookups wait
    bool share = false;
    bool invisible = false;
};

// What to tell the registry: announce (on) or withdraw the user.
struct AnnounceAsk {
    discord::model::Id user;
    bool on = false;
    bool invisible = false;
};

// Once the account is ready: starts announcing `me` (once per user), asking
// only while the switch is on.
std::optional<AnnounceAsk> start_announcing(RegistryAnnouncement& announced, discord::model::Id me, bool share,
                                            bool invisible);
// Each frame once started: a changed switch or invisibility is told when the
// switch is on now or was on before (turning it off withdraws once).
std::optional<AnnounceAsk> follow_announcement(RegistryAnnouncement& announced, std::optional<discord::model::Id> me,
                                               bool share, bool invisible);

// Takes the whole queue; the ids to look up now (ascending), noted as asked
// at `now`; none when lookups are not allowed or nothing is left.
std::optional<std::vector<discord::model::Id>> take_lookup(RegistryBatch& batch, bool allowed,
                                                           std::chrono::steady_clock::time_point now);

}  // namespace kestrava::overlays
