#pragma once
// Collapsed channel categories and the one path of per-server setting
// patches: collapse changes wait 15 s after the last one and then go out
// with whatever else is saved, one patch object keyed by server id.

#include <chrono>
#include <optional>
#include <set>
#include <span>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "discord/model/id.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::nav {

class CollapsedCategories {
public:
    using Id = discord::model::Id;
    using Instant = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::seconds kFlushDelay{15};

    // Collapses (or expands) one category; outside demo mode the flush moves
    // to 15 s from now. True when the set changed.
    bool set_collapsed(Id category, bool collapsed, Instant now, bool demo);
    bool collapsed(Id category) const { return collapsed_.contains(category); }
    const std::set<Id>& all() const { return collapsed_; }
    // The set as saved with the navigation state (sent and received alike).
    void restore(std::span<const Id> saved);

    // When a flush is due at `now`: true, and the deadline is cleared.
    bool flush_due(Instant now);
    std::optional<Instant> deadline() const { return deadline_; }

    // Adds the collapse changes since the last send to `patches` (server id
    // text -> that server's patch) and clears the deadline; the object to
    // send, or none when it stays empty.
    std::optional<boost::json::object> flush(boost::json::object patches, const Store& store);

    // Settings entries from the service replace the collapsed state of their
    // servers (of every server when `full`) and are not sent back. True when
    // the set changed.
    bool sync(std::span<const boost::json::value> entries, bool full, const Store& store);

private:
    std::set<Id> collapsed_;
    std::set<Id> sent_;
    std::optional<Instant> deadline_;
};

}  // namespace kestrava::nav
