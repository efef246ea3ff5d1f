#include "profiles/registry_status.hpp"

#include <limits>

namespace kestrava::profiles {

namespace {

constexpr std::uint64_t kRegistryAskAgainSeconds = 300;
constexpr std::uint64_t kRegistryOnlineSeconds = 661;

}  // namespace

RegistryReading read_registry(const RegistryRecord* record, bool bot_or_system, std::chrono::steady_clock::time_point now) {
    if (bot_or_system) return {};
    if (!record) return {.status = RegistryStatus::not_listed, .ask = true};
    const auto age = now > record->arrived
                         ? std::chrono::duration_cast<std::chrono::seconds>(now - record->arrived).count()
                         : 0;
    const auto elapsed = static_cast<std::uint64_t>(age);
    RegistryReading reading{.status = RegistryStatus::not_listed, .ask = elapsed >= kRegistryAskAgainSeconds};
    if (!record->listed) return reading;
    const std::uint64_t estimated = record->registry_now > std::numeric_limits<std::uint64_t>::max() - elapsed
                                        ? std::numeric_limits<std::uint64_t>::max()
                                        : record->registry_now + elapsed;
    const std::uint64_t away = estimated > record->last_seen ? estimated - record->last_seen : 0;
    reading.status = away < kRegistryOnlineSeconds ? RegistryStatus::online : RegistryStatus::listed;
    return reading;
}

void RegistryRecords::apply(std::span<const RegistryAnswerEntry> entries, std::uint64_t registry_now,
                            std::chrono::steady_clock::time_point arrived) {
    for (const auto& entry : entries)
        records_[entry.user] = {.listed = entry.listed,
                                .since = entry.since,
                                .last_seen = entry.last_seen,
                                .registry_now = registry_now,
                                .arrived = arrived};
}

const RegistryRecord* RegistryRecords::find(discord::model::Id user) const {
    const auto found = records_.find(user);
    return found == records_.end() ? nullptr : &found->second;
}

}  // namespace kestrava::profiles
