#pragma once
// Whether a user also uses this program, from the registry's answers: the
// answer kept per user and how old it may grow before it is asked again.

#include <chrono>
#include <cstdint>
#include <span>
#include <unordered_map>

#include "discord/model/id.hpp"

namespace kestrava::profiles {

enum class RegistryStatus : std::uint8_t { listed = 0, online = 1, not_listed = 2 };

// The registry's answer about one user.
struct RegistryRecord {
    bool listed = false;
    std::uint64_t since = 0;         // seconds since the epoch: uses the program since
    std::uint64_t last_seen = 0;     // the registry's seconds
    std::uint64_t registry_now = 0;  // the registry's clock when it answered
    std::chrono::steady_clock::time_point arrived{};
};

struct RegistryReading {
    RegistryStatus status = RegistryStatus::not_listed;
    bool ask = false;  // no answer yet, or one 300 seconds old or more
};

// Bots and system users are never listed; an answer is read with the
// registry's clock moved on by the whole seconds since it arrived, online
// below 661 seconds since last seen.
RegistryReading read_registry(const RegistryRecord* record, bool bot_or_system, std::chrono::steady_clock::time_point now);

struct RegistryAnswerEntry {
    discord::model::Id user;
    bool listed = false;
    std::uint64_t since = 0, last_seen = 0;
};

// The answers per user, the newest kept.
class RegistryRecords {
public:
    void apply(std::span<const RegistryAnswerEntry> entries, std::uint64_t registry_now,
               std::chrono::steady_clock::time_point arrived);
    const RegistryRecord* find(discord::model::Id user) const;

private:
    std::unordered_map<discord::model::Id, RegistryRecord> records_;
};

}  // namespace kestrava::profiles
