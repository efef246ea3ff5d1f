#pragma once
// The signed-in user's badge page without its drawing: the badge lists'
// requests, the arrangement of the owned badges (one pinned at the front,
// the shown ones, the hidden ones) and what a save sends.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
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

// A shown badge being dragged, with where the pointer took it from its tile's corner.
struct BadgeDrag {
    std::uint32_t id = 0;
    float grab_x = 24, grab_y = 24;
};

// The tile menu, open for a badge at a screen point.
struct BadgeMenu {
    std::uint32_t id = 0;
    float x = 0, y = 0;
    std::uint64_t opened_pass = 0;
};

struct BadgesPageState {
    std::vector<std::uint32_t> display_order;  // the owned badges in the user's order
    std::set<std::uint32_t> hidden;
    std::optional<std::uint32_t> selected;
    bool editing = false;
    bool dirty = false;   // changes not saved yet
    bool saving = false;  // a save is on its way; the arrangement stays until it is accepted
    std::optional<BadgeDrag> drag;
    std::optional<BadgeMenu> menu;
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
// Browsing: nothing selected selects the first owned badge, else the first
// available one. Gives the selected badge when the list holds it.
const EarnableBadge* select_default(BadgesPageState& state, std::span<const EarnableBadge> badges);

// What the browsing view reports for a frame.
struct BrowseReport {
    std::optional<std::uint32_t> clicked;  // a tile
    bool customise = false;                // "Customise Your Badges"
    std::optional<std::uint32_t> action;   // a call to action, by badge
    bool close = false;                    // the close button, Escape or a click outside the panel
};

// The tile menu's rows.
enum class TileAction : std::uint8_t { view = 0, front = 1, back = 2, toggle_hidden = 3 };

// What the customise view reports for a frame.
struct CustomiseReport {
    std::optional<BadgeDrag> drag_started;
    std::optional<std::pair<std::uint32_t, std::size_t>> dropped;  // (badge, slot among the shown)
    std::optional<BadgeMenu> open_menu;
    std::optional<std::pair<std::uint32_t, TileAction>> menu_action;
    bool menu_dismissed = false;  // Escape or a click outside the open menu
    bool view_badges = false;
    bool save = false, reset = false;
    bool backdrop_clicked = false, escape = false;
};

// What the page's host does after a frame.
struct PageOutcome {
    bool leave = false;                             // the page closes
    std::optional<std::uint32_t> go_to;             // closes and leads to where this badge is earned
    std::optional<boost::json::object> save_body;   // PATCH the arrangement
};
PageOutcome apply_browse(BadgesPageState& state, const BrowseReport& report);
PageOutcome apply_customise(BadgesPageState& state, std::span<const EarnableBadge> badges, const CustomiseReport& report);
// The editor, opened with the service's arrangement.
void open_editor(BadgesPageState& state);

// The save's answer: accepted, the arrangement is taken from the service's
// list again; refused, the order, the hidden set and the unsaved mark stay.
void save_answered(BadgesPageState& state, bool accepted);

}  // namespace kestrava::profiles
