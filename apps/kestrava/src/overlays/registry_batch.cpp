/*
 * Decides what to ask or tell the registry and hands it back for the caller to send. Ids go from
 * the queue through take_lookup, which records when each was asked. start_announcing sets the
 * record that follow_announcement then compares with the current switch and invisibility.
 */
#include "overlays/registry_batch.hpp"

#include <algorithm>
#include <utility>

namespace kestrava::overlays {

std::optional<std::vector<discord::model::Id>> take_lookup(RegistryBatch& batch, bool allowed,
                                                           std::chrono::steady_clock::time_point now) {
    // Emptied before the check, so ids queued while lookups are not allowed are dropped.
    auto ids = std::exchange(batch.queue, {});
    if (!allowed || ids.empty()) return std::nullopt;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::erase_if(ids, [&](discord::model::Id id) {
        const auto asked = batch.asked.find(id);
        // An id asked at 100 s is left out at 159 s and asked again at 160 s.
        return asked != batch.asked.end() && now - asked->second < std::chrono::seconds(60);
    });
    if (ids.empty()) return std::nullopt;
    for (const auto id : ids) batch.asked[id] = now;
    return ids;
}

std::optional<AnnounceAsk> start_announcing(RegistryAnnouncement& announced, discord::model::Id me, bool share,
                                            bool invisible) {
    if (announced.user == me) return std::nullopt;
    // Recorded even with the switch off, so that turning it on later counts as a change.
    announced = {me, share, invisible};
    if (!share) return std::nullopt;
    return AnnounceAsk{me, true, invisible};
}

std::optional<AnnounceAsk> follow_announcement(RegistryAnnouncement& announced, std::optional<discord::model::Id> me,
                                               bool share, bool invisible) {
    if (!announced.user || !me) return std::nullopt;
    if (announced.share == share && announced.invisible == invisible) return std::nullopt;
    const bool was_sharing = announced.share;
    announced = {*me, share, invisible};
    if (!share && !was_sharing) return std::nullopt;
    return AnnounceAsk{*me, share, invisible};
}

}  // namespace kestrava::overlays
