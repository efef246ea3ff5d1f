#include "media/bytes_cache.hpp"

#include <algorithm>
#include <vector>

namespace kestrava::net_images {

std::string_view bytes_key(std::string_view uri) { return uri.substr(0, uri.find('#')); }

void BytesCache::sweep_idle_locked(media::Instant now) {
    // Idle for 30 whole seconds or more: last used at or before the cut-off (a stamp in the future stays).
    const media::Instant cutoff = now - std::chrono::seconds(kBytesIdleSeconds);
    std::erase_if(entries, [&](const auto& item) {
        const auto* ready = std::get_if<FetchedBytes>(&item.second);
        return ready && ready->last_used <= cutoff;
    });
}

std::size_t BytesCache::ready_bytes_locked() const {
    std::size_t total = 0;
    for (const auto& [key, entry] : entries)
        if (const auto* ready = std::get_if<FetchedBytes>(&entry)) total += ready->bytes.size();
    return total;
}

void BytesCache::enforce_budget_locked(std::string_view just_stored) {
    std::size_t total = ready_bytes_locked();
    if (total <= kBytesBudgetAbove) return;
    struct Candidate {
        std::string key;
        media::Instant last_used;
        std::size_t size;
    };
    std::vector<Candidate> ready;
    for (const auto& [key, entry] : entries)
        if (const auto* bytes = std::get_if<FetchedBytes>(&entry); bytes && key != just_stored)
            ready.push_back({key, bytes->last_used, bytes->bytes.size()});
    std::stable_sort(ready.begin(), ready.end(),
                     [](const Candidate& a, const Candidate& b) { return a.last_used < b.last_used; });
    for (const auto& candidate : ready) {
        if (total <= kBytesBudgetTo) break;
        entries.erase(candidate.key);
        total -= candidate.size;
    }
}

}  // namespace kestrava::net_images
