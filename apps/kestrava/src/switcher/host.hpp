#pragma once
// The quick switcher's host: while open it builds the candidates every frame,
// shows the box in its window and reports the row chosen; where a chosen row
// leads is `jump_for`.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "store/store_view.hpp"
#include "style/theme.hpp"
#include "switcher/candidates.hpp"

namespace kestrava::switcher {

// Where a chosen row leads.
struct Jump {
    enum class Kind { guild, dm_with_user, channel } kind = Kind::channel;
    Id id;                     // guild, user or channel after the kind
    std::optional<Id> guild;   // a channel's guild; none for a direct message or an unknown channel
    friend bool operator==(const Jump&, const Jump&) = default;
};

Jump jump_for(const StoreView& view, const SwitcherEntry& entry);

// What the box reported this frame.
struct BoxOutcome {
    std::string query;  // as edited
    std::optional<std::size_t> chosen;
    bool close = false;
};

// Puts the edited query back while the switcher stays open; returns the
// chosen entry (the switcher closes), or none.
std::optional<SwitcherEntry> settle(std::optional<std::string>& state, std::vector<SwitcherEntry> entries,
                                    BoxOutcome outcome);

// One frame of the open switcher (`state` holds its query; none: closed and
// nothing is drawn). `escape`: Escape was pressed this frame.
std::optional<SwitcherEntry> run_quick_switcher(std::optional<std::string>& state, const StoreView& view,
                                                const style::Theme& theme, bool escape);

}  // namespace kestrava::switcher
