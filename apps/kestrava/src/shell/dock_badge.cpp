/*
 * Turns the store's unread state into a label in the window title. The keeper works out the wanted
 * badge at a limited rate, compares it with the one last shown and passes both on when they
 * differ. The old badge is needed to tell a rise, which also asks for attention, from a fall,
 * which only changes the title.
 */
#include "shell/dock_badge.hpp"

#include <chrono>

#include "store/store_view.hpp"
#include "util/named_thread.hpp"

namespace kestrava::shell {
namespace {

using Kind = DockBadge::Kind;

// Ranks none below dot below count. Going from 3 to 5 mentions or from a dot to 1 mention is a
// rise; going from 5 to 3, or from a count to a dot, is not.
bool rose(const DockBadge& shown, const DockBadge& badge) {
    switch (badge.kind) {
        case Kind::none:
            return false;
        case Kind::dot:
            return shown.kind == Kind::none;
        case Kind::count:
            return shown.kind != Kind::count || badge.count > shown.count;
    }
    return false;
}

}  // namespace

std::string dock_label(const DockBadge& badge) {
    switch (badge.kind) {
        case Kind::none:
            return {};
        case Kind::dot:
            return "\u2022";
        case Kind::count:
            return std::to_string(badge.count);
    }
    return {};
}

std::string badged_title(std::string_view base_title, const DockBadge& badge) {
    switch (badge.kind) {
        case Kind::none:
            return std::string(base_title);
        case Kind::dot:
            return dock_label(badge) + " " + std::string(base_title);
        case Kind::count:
        {
            // Appended in order: GCC 12 misreads a prepend (`"(" + text`) as an overlapping copy.
            std::string title = "(";
            title += dock_label(badge);
            title += ") ";
            title += base_title;
            return title;
        }
    }
    return std::string(base_title);
}

void set_dock_badge(BadgeWindow& window, std::string_view base_title, const DockBadge& shown, const DockBadge& badge) {
    if (!util::is_main_thread()) return;
    window.set_title(badged_title(base_title, badge));
    if (rose(shown, badge)) window.request_attention();
}

DockBadge wanted_badge(bool unread_badge_pref, bool active_login, const StoreView& store) {
    if (!unread_badge_pref || !active_login) return {};
    // Mentions win over the dot, and the servers are looked at only when the total is 0.
    if (const uint32_t mentions = store.total_mentions(); mentions > 0) return {Kind::count, mentions};
    for (Id guild_id : store->guild_ids) {
        if (!store->is_guild_muted(guild_id) && store->guild_has_unread(guild_id)) return {Kind::dot, 0};
    }
    return {};
}

void DockBadgeKeeper::update(Instant now, bool unread_badge_pref, bool active_login, const StoreView& store,
                             BadgeWindow& window, std::string_view base_title) {
    // A clock that went backwards counts as zero time elapsed, which alone would block updates
    // until it caught up; the last condition lets such a call through.
    if (clock_ && elapsed_since(*clock_, now) < std::chrono::seconds(1) && now >= *clock_) return;
    clock_ = now;
    const DockBadge badge = wanted_badge(unread_badge_pref, active_login, store);
    // Without the flag, a first badge of none would equal the default one and the base title would
    // never be set.
    if (evaluated_ && badge == shown_) return;
    // Comes before the assignment below, as it needs the previous badge to detect a rise.
    set_dock_badge(window, base_title, shown_, badge);
    shown_ = badge;
    evaluated_ = true;
}

}  // namespace kestrava::shell
