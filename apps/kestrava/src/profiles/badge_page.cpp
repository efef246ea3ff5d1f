/*
 * Works out what the badge page holds, what an edit does to it and what goes to the service, all
 * on a BadgesPageState the caller owns. An empty display_order means no arrangement has been taken
 * yet: take_arrangement then fills it from the badge list, and reset_arrangement empties it so
 * that this can happen again. arrange splits that order into pinned, visible and hidden, and both
 * drag_finished and save_body build on the split. The two apply functions turn one frame's report
 * into state changes and a PageOutcome, and save_answered ends a save that apply_customise began.
 */
#include "profiles/badge_page.hpp"

#include <algorithm>

#include "profiles/badge_facts.hpp"

#include <boost/json/array.hpp>

namespace kestrava::profiles {

namespace {

// The pointer leads into the caller's list, as do those in an Arrangement, so none may be kept
// after that list changes.
const EarnableBadge* find_badge(std::span<const EarnableBadge> badges, std::uint32_t id) {
    const auto found = std::ranges::find(badges, id, &EarnableBadge::badge_id);
    return found == badges.end() ? nullptr : &*found;
}

void erase_all(std::vector<std::uint32_t>& ids, std::uint32_t id) { std::erase(ids, id); }

}  // namespace

BadgeRequest badge_request(discord::model::Id user, std::optional<discord::model::Id> me) {
    const std::string id = user.to_string();
    // An empty `me` never equals a user, so the id path is used until the signed-in user is known.
    // The key is the same for both paths.
    return {"badges:" + id, me == user ? std::string("/users/@me/badges") : "/users/" + id + "/badges"};
}

Arrangement arrange(const BadgesPageState& state, std::span<const EarnableBadge> badges) {
    Arrangement out;
    for (const auto id : state.display_order) {
        const auto* badge = find_badge(badges, id);
        // An id the list no longer holds is passed over here but stays in display_order.
        if (!badge) continue;
        // Tested before the hidden set, so the pinned badge stays pinned even if its id is in that
        // set.
        if (id == kPinnedBadge) out.pinned.push_back(badge);
        else if (state.hidden.contains(id)) out.hidden.push_back(badge);
        else out.visible.push_back(badge);
    }
    return out;
}

std::vector<const EarnableBadge*> owned_badges(std::span<const EarnableBadge> badges) {
    std::vector<const EarnableBadge*> out;
    for (const auto& badge : badges)
        if (badge.owned) out.push_back(&badge);
    return out;
}

std::vector<const EarnableBadge*> available_badges(std::span<const EarnableBadge> badges) {
    std::vector<const EarnableBadge*> out;
    for (const auto& badge : badges)
        if (!badge.owned && badge.is_earnable) out.push_back(&badge);
    return out;
}

void take_arrangement(BadgesPageState& state, std::span<const EarnableBadge> badges) {
    // Edits in progress survive repeated calls, because only an empty order is filled.
    if (!state.display_order.empty()) return;
    for (const auto* badge : owned_badges(badges)) {
        state.display_order.push_back(badge->badge_id);
        if (badge->hidden) state.hidden.insert(badge->badge_id);
    }
}

void move_to_front(BadgesPageState& state, std::uint32_t id) {
    auto& order = state.display_order;
    // Erasing comes first: it would invalidate the position found below, and it keeps the id from
    // standing twice. With 22, 5, 7, 9, moving 9 leaves 22, 5, 7 and then gives 22, 9, 5, 7.
    erase_all(order, id);
    const auto after_pinned = std::ranges::find_if(order, [](std::uint32_t each) { return each != kPinnedBadge; });
    order.insert(after_pinned, id);
    state.dirty = true;
}

void move_to_back(BadgesPageState& state, std::uint32_t id) {
    erase_all(state.display_order, id);
    state.display_order.push_back(id);
    state.dirty = true;
}

void toggle_hidden(BadgesPageState& state, std::uint32_t id) {
    // erase returns 0 when the id was not hidden, and only then is it inserted. The id keeps its
    // place in display_order either way.
    if (!state.hidden.erase(id)) state.hidden.insert(id);
    state.dirty = true;
}

void drag_finished(BadgesPageState& state, std::span<const EarnableBadge> badges, std::size_t target, std::uint32_t id) {
    const auto arranged = arrange(state, badges);
    std::vector<std::uint32_t> visible;
    for (const auto* badge : arranged.visible) visible.push_back(badge->badge_id);
    const auto from = std::ranges::find(visible, id);
    // A badge that is pinned, hidden or gone from the list has no slot among the visible ones, so
    // its drop changes nothing.
    if (from == visible.end()) return;
    const auto was = static_cast<std::size_t>(from - visible.begin());
    visible.erase(from);
    // The target counts slots after the badge has been taken out, and a target past the end means
    // last. With 5, 7, 9, dropping 5 at 1 gives 7, 5, 9, and at 2 or more 7, 9, 5.
    const std::size_t to = std::min(target, visible.size());
    visible.insert(visible.begin() + static_cast<std::ptrdiff_t>(to), id);
    // Both indices describe the list without the dragged badge, so equal ones mean it went back
    // where it was and there is nothing to save.
    if (to != was) state.dirty = true;
    // The order is rebuilt from the three groups, which gathers the hidden badges at the end and
    // drops ids the list does not hold.
    std::vector<std::uint32_t> order;
    for (const auto* badge : arranged.pinned) order.push_back(badge->badge_id);
    order.insert(order.end(), visible.begin(), visible.end());
    for (const auto* badge : arranged.hidden) order.push_back(badge->badge_id);
    state.display_order = std::move(order);
}

void reset_arrangement(BadgesPageState& state) {
    // Clearing the order is what lets take_arrangement read the service's list again. The hidden
    // set must go with it, since take_arrangement only adds to that set.
    state.display_order.clear();
    state.hidden.clear();
    state.dirty = false;
}

boost::json::object save_body(const BadgesPageState& state, std::span<const EarnableBadge> badges) {
    // The pinned group is left out of both arrays, so its id is never sent.
    const auto arranged = arrange(state, badges);
    boost::json::array shown, hidden;
    for (const auto* badge : arranged.visible) shown.push_back(badge->badge_id);
    for (const auto* badge : arranged.hidden) hidden.push_back(badge->badge_id);
    return {{"display_order", std::move(shown)}, {"hidden_badges", std::move(hidden)}};
}

const EarnableBadge* select_default(BadgesPageState& state, std::span<const EarnableBadge> badges) {
    if (!state.selected) {
        if (const auto owned = owned_badges(badges); !owned.empty()) state.selected = owned.front()->badge_id;
        else if (const auto available = available_badges(badges); !available.empty())
            state.selected = available.front()->badge_id;
    }
    // A selected id that is missing from the list gives null and stays selected; no other badge
    // takes its place.
    return state.selected ? find_badge(badges, *state.selected) : nullptr;
}

void open_editor(BadgesPageState& state) {
    reset_arrangement(state);
    state.editing = true;
    state.drag.reset();
    state.menu.reset();
}

PageOutcome apply_browse(BadgesPageState& state, const BrowseReport& report) {
    if (report.clicked) state.selected = *report.clicked;
    if (report.customise) open_editor(state);
    // An action wins over a plain close in the same frame, as it leaves the page too and also says
    // where to go.
    if (report.action) return {.leave = true, .go_to = *report.action, .save_body = std::nullopt};
    return {.leave = report.close, .go_to = std::nullopt, .save_body = std::nullopt};
}

PageOutcome apply_customise(BadgesPageState& state, std::span<const EarnableBadge> badges, const CustomiseReport& report) {
    PageOutcome out;
    // The pinned badge cannot be picked up, which keeps it at the front.
    if (report.drag_started && report.drag_started->id != kPinnedBadge) state.drag = *report.drag_started;
    if (report.dropped) {
        drag_finished(state, badges, report.dropped->second, report.dropped->first);
        state.drag.reset();
    }
    if (report.open_menu) state.menu = *report.open_menu;
    if (report.menu_action) {
        state.menu.reset();
        const auto [id, action] = *report.menu_action;
        const bool hidden = state.hidden.contains(id);
        // The rows are worked out again from the current hidden state, so a move or hide they do
        // not offer has no effect even when reported.
        const auto rows = tile_menu_rows(id, hidden);
        switch (action) {
            case TileAction::view:
                state.editing = false;
                state.selected = id;
                break;
            case TileAction::front:
                if (rows.move) move_to_front(state, id);
                break;
            case TileAction::back:
                if (rows.move) move_to_back(state, id);
                break;
            case TileAction::toggle_hidden:
                if (rows.hide) toggle_hidden(state, id);
                break;
        }
    }
    // Runs after open_menu, so a menu opened and dismissed in one frame ends up closed.
    if (report.menu_dismissed) state.menu.reset();
    if (report.view_badges) {
        state.editing = false;
        state.menu.reset();
        state.drag.reset();
    }
    // Reset comes before save: it clears dirty, so a frame reporting both sends nothing. While a
    // save is under way it is ignored.
    if (report.reset && !state.saving) reset_arrangement(state);
    if (report.save && !state.saving && state.dirty) {
        // The arrangement stays as it is until the service accepts it.
        out.save_body = save_body(state, badges);
        // dirty stays set until the answer comes, so the page does not close on Escape or a
        // backdrop click during the save.
        state.saving = true;
    }
    // With unsaved changes neither the backdrop nor Escape leaves.
    if (!state.dirty && (report.backdrop_clicked || report.escape)) out.leave = true;
    return out;
}

void save_answered(BadgesPageState& state, bool accepted) {
    state.saving = false;
    // After a refusal dirty is still set and saving is not, so the same arrangement can be sent
    // again.
    if (accepted) reset_arrangement(state);
}

}  // namespace kestrava::profiles
