#pragma once
// The signed-in user's badge page without its drawing: the badge lists'
// requests, the arrangement of the owned badges (one pinned at the front,
// the shown ones, the hidden ones) and what a save sends.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "discord/model/id.hpp"
#include "profiles/earnable_badge.hpp"

namespace kestrava::profiles {

// The badge that always stands first.
inline constexpr std::uint32_t kPinnedBadge = 22;

// The keyed request of a user's earnable badges: "badges:{id}" on
// "/users/{id}/badges", the signed-in user's on "/users/@me/badges".
struct BadgeRequest {
    std::string key, path;
    friend bool operator==(const BadgeRequest&, const BadgeRequest&) = default;
};
BadgeRequest badge_request(discord::model::Id user, std::optional<discord::model::Id> me);

struct BadgesPageState {
    std::vector<std::uint32_t> display_order;  // the owned badges in the user's order
    std::set<std::uint32_t> hidden;
    std::optional<std::uint32_t> selected;
    bool editing = false;
    bool dirty = false;   // changes not saved yet
    bool saving = false;  // a save is on its way; the arrangement stays until it is accepted
};

// The arrangement in `display_order`'s order, of the badges the list holds.
struct Arrangement {
    std::vector<const EarnableBadge*> pinned, visible, hidden;
};
Arrangement arrange(const BadgesPageState& state, std::span<const EarnableBadge> badges);

// The owned badges, and those still to unlock, in the service's order.
std::vector<const EarnableBadge*> owned_badges(std::span<const EarnableBadge> badges);
std::vector<const EarnableBadge*> available_badges(std::span<const EarnableBadge> badges);

// The service's arrangement, taken while the state holds none.
void take_arrangement(BadgesPageState& state, std::span<const EarnableBadge> badges);

// Arrangement changes; each marks the state unsaved.
void move_to_front(BadgesPageState& state, std::uint32_t id);
void move_to_back(BadgesPageState& state, std::uint32_t id);
void toggle_hidden(BadgesPageState& state, std::uint32_t id);
// A drag of a shown badge ended at `target` among the shown ones.
void drag_finished(BadgesPageState& state, std::span<const EarnableBadge> badges, std::size_t target, std::uint32_t id);
// Back to the service's arrangement.
void reset_arrangement(BadgesPageState& state);

// The save's body: {"display_order": the shown ids, "hidden_badges": the hidden ones}.
boost::json::object save_body(const BadgesPageState& state, std::span<const EarnableBadge> badges);
// The save's answer: accepted, the arrangement is taken from the service's
// list again; refused, the order, the hidden set and the unsaved mark stay.
void save_answered(BadgesPageState& state, bool accepted);

}  // namespace kestrava::profiles
