// The own badges page: its list, what its views report, the save and where a
// badge is earned.

#include <imgui/imgui.h>

#include <boost/json/value.hpp>

#include <optional>
#include <span>
#include <vector>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/store_pages.hpp"
#include "i18n/i18n.hpp"
#include "profile_hosts/badges_page.hpp"
#include "profiles/badge_facts.hpp"
#include "profiles/badge_page.hpp"
#include "profiles/earnable_badge.hpp"
#include "profiles/seen_badges.hpp"
#include "settings/host.hpp"
#include "store/store.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"

namespace kestrava::app {

namespace {

// One fixed key for the save: badges_step() starts the request under it and take_save_answer()
// collects the answer under it.
constexpr std::string_view kSaveKey = "badges:save";

// The save's answer, taken once: a refusal keeps the arrangement and says
// why; an acceptance fetches the list again.
void take_save_answer(App& app) {
    auto answer = app.take_result(kSaveKey);
    if (!answer) return;
    auto& page = app.profiles().badges_page;
    // Two layers: the outer optional says whether an answer is there at all, the inner value
    // whether it was accepted. The page may have been closed meanwhile, so the toast is shown
    // either way and the page is told only if it is still open.
    if (!answer->has_value()) {
        app.push_toast(i18n::tr_args("Couldn't save your badges: {e}", {{"e", answer->error().text}}), true);
        if (page) profiles::save_answered(*page, false);
        return;
    }
    // Taking the list's answer and dropping it is what makes request_once() in badges_step() ask
    // again. With the page open that happens in this same frame, as this runs first.
    if (const auto& me = app.store().me) (void)app.take_result(profiles::badge_request(me->id, me->id).key);
    app.push_toast(std::string(i18n::tr("Badges saved.")), false);
    if (page) profiles::save_answered(*page, true);
}

// Store tabs are tried first, then the boost settings; every other destination ends at the careers
// link.
void go_to_where_earned(App& app, std::uint32_t badge_id) {
    const auto destination = profiles::destination_of(badge_id);
    if (const auto tab = profiles::store_tab_of(destination)) open_store_page(app, *tab);
    else if (destination == profiles::BadgeDestination::server_boost)
        settings::open_settings(app.settings_window(), settings::UserSettingsPage::server_boost);
    else app.open_link(profiles::careers_url());
}

}  // namespace

void badges_step(App& app, const FrameSteps& frame) {
    // Comes before the page check, so the outcome of a save is reported even after the page was
    // closed.
    take_save_answer(app);
    auto& page = app.profiles().badges_page;
    if (!page || !ui::has_context()) return;
    const auto& me = app.store().me;
    if (!me) {
        page.reset();
        return;
    }
    const auto request = profiles::badge_request(me->id, me->id);
    app.request_once(request.key, request.path);
    // Stays empty while the list is missing or failed, which the browser can tell from a list with
    // no badges in it. The customiser gets an empty span in both cases.
    std::optional<std::vector<EarnableBadge>> badges;
    if (const auto* answer = app.result(request.key); answer && answer->has_value()) badges = earnable_badges(answer->value());
    const auto seen = ui::badges::load_seen(app.data_dir());
    const bool escape = ui::escape_pressed();
    profiles::PageOutcome outcome;
    if (!page->editing) {
        // When a default selection is made, that badge is marked as seen. The seen set was loaded
        // above, before this mark.
        if (badges)
            if (const auto* selected = profiles::select_default(*page, *badges)) ui::badges::mark_seen(app.data_dir(), selected->badge_id);
        const auto report = profile_hosts::badge_browser(
            {.theme = frame.theme,
             .badges = badges ? std::optional<std::span<const EarnableBadge>>(*badges) : std::nullopt,
             .selected = page->selected,
             .seen = seen,
             .escape = escape});
        outcome = profiles::apply_browse(*page, report);
    } else {
        const std::span<const EarnableBadge> list = badges ? std::span<const EarnableBadge>(*badges) : std::span<const EarnableBadge>{};
        // Runs before the customiser is drawn, since the view reads the arrangement from the page.
        profiles::take_arrangement(*page, list);
        const auto report = profile_hosts::badge_customiser(
            {.theme = frame.theme, .badges = list, .state = *page, .pass = static_cast<std::uint64_t>(ImGui::GetFrameCount()), .escape = escape});
        outcome = profiles::apply_customise(*page, list, report);
    }
    // The save is started before the page may be reset below, so an outcome can both save and
    // leave.
    if (outcome.save_body)
        app.start_request(kSaveKey, backend::HttpMethod::patch, "/users/@me/badges/settings", boost::json::value(std::move(*outcome.save_body)));
    // The page is closed before moving on; the badge id lives in the outcome and survives the
    // reset. A destination takes precedence over a plain leave.
    if (outcome.go_to) {
        page.reset();
        go_to_where_earned(app, *outcome.go_to);
    } else if (outcome.leave) {
        page.reset();
    }
}

}  // namespace kestrava::app
