/*
 * Answers the two badge requests of the demo account from a fixed sample list. A PATCH keeps its
 * body in state.badge_settings, and a later GET builds the sample list afresh and sorts and flags
 * it by those settings, so the list itself is never stored. Both go through the store's with(),
 * which hands the callback the kept object. A request that matches neither path and method, or
 * that cannot be answered, gives nullopt, and the caller then tries its other answers.
 */
#include "demo/badge_answers.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "profiles/sample_badge_art.hpp"

namespace kestrava::demo {

namespace {

namespace json = boost::json;

constexpr std::string_view kBadgesPath = "/users/@me/badges";
constexpr std::string_view kBadgeSettingsPath = "/users/@me/badges/settings";

// The views are copied into JSON strings, so the arguments need not outlive the call.
json::object tier(std::string_view key, std::string_view name, std::string_view milestone, int rarity, bool owned) {
    return {{"key", key}, {"name", name}, {"milestone_text", milestone}, {"rarity", rarity}, {"owned", owned}};
}

// The sample list in the service's first order: owned, then still to unlock.
json::array sample_badges() {
    // A new entry needs an integer "badge_id" and a boolean "owned", because arranged() reads both
    // with accessors that throw when the member is absent or of another kind.
    json::array badges;
    badges.push_back(json::object{{"badge_id", 22}, {"simple_icon_url", profiles::sample_badge_icon("staff")}, {"name", "Staff"}, {"description", "Works on the service."},
                                  {"is_earnable", false}, {"owned", true}, {"rarity", 5},
                                  {"obtained_at", "2026-03-04T10:00:00+00:00"}});
    // The numbers of this tiered badge agree with each other: gold starts at 6 months and platinum
    // at 12, so 8 months means current tier gold, next tier platinum, floor 6 and threshold 12.
    // Change them together.
    badges.push_back(json::object{
        {"badge_id", 1}, {"simple_icon_url", profiles::sample_badge_icon("zovar")}, {"name", "Zovar"}, {"description", "Subscribed to Zovar."}, {"info_label", "Subscriber"},
        {"is_earnable", true}, {"owned", true}, {"current_tier", "gold"}, {"next_tier", "platinum"},
        {"tier_obtained_at", json::object{{"gold", "2026-11-02T09:30:00+00:00"}}},
        {"tiers", json::array{tier("bronze", "Bronze", "1 month", 1, true), tier("silver", "Silver", "3 months", 2, true),
                              tier("gold", "Gold", "6 months", 3, true), tier("platinum", "Platinum", "12 months", 4, false),
                              tier("diamond", "Diamond", "24 months", 5, false), tier("emerald", "Emerald", "36 months", 5, false)}},
        {"progress", json::array{json::object{{"current", 8}, {"floor", 6}, {"threshold", 12}, {"progress_helper_text", "8 of 12 months"}}}}});
    badges.push_back(json::object{{"badge_id", 14}, {"simple_icon_url", profiles::sample_badge_icon("quester")}, {"name", "Quester"}, {"description", "Finished a quest."},
                                  {"is_earnable", true}, {"owned", true}, {"rarity", 2}});
    badges.push_back(json::object{{"badge_id", 19}, {"simple_icon_url", profiles::sample_badge_icon("early-tester")}, {"name", "Early Tester"}, {"description", "Tried a feature before everyone."},
                                  {"is_earnable", true}, {"owned", true}, {"rarity", 3}});
    // The "hidden" flag here counts only while no settings are saved; afterwards arranged()
    // overwrites it.
    badges.push_back(json::object{{"badge_id", 5}, {"simple_icon_url", profiles::sample_badge_icon("bug-hunter")}, {"name", "Bug Hunter"}, {"description", "Reported a bug that was fixed."},
                                  {"is_earnable", true}, {"owned", true}, {"hidden", true}, {"rarity", 2}});
    badges.push_back(json::object{{"badge_id", 12}, {"simple_icon_url", profiles::sample_badge_icon("booster")}, {"name", "Server Booster"}, {"description", "Boost a server to earn this badge."},
                                  {"is_earnable", true}, {"owned", false}, {"rarity", 1}});
    badges.push_back(json::object{{"badge_id", 16}, {"simple_icon_url", profiles::sample_badge_icon("orbs")}, {"name", "Orb Collector"}, {"description", "Spend Orbs in the shop."},
                                  {"is_earnable", true}, {"owned", false}, {"rarity", 2}});
    badges.push_back(json::object{{"badge_id", 20}, {"simple_icon_url", profiles::sample_badge_icon("night-owl")}, {"name", "Night Owl"}, {"description", "Chat after midnight on seven days."},
                                  {"is_earnable", true}, {"owned", false}, {"rarity", 4}});
    return badges;
}

// Tolerates what a client may have sent: a null pointer or a value that is not an array gives no
// ids, and elements that are not integers are skipped. Order and duplicates stay, and a search
// then finds the first of equal ids.
std::vector<std::int64_t> ids_of(const json::value* list) {
    std::vector<std::int64_t> ids;
    if (list && list->is_array())
        for (const auto& each : list->get_array()) {
            if (each.is_int64()) ids.push_back(each.get_int64());
            else if (each.is_uint64()) ids.push_back(static_cast<std::int64_t>(each.get_uint64()));
        }
    return ids;
}

// The sample list in the saved arrangement: 22, the shown ones, the hidden
// ones, the other owned ones, then those still to unlock.
json::array arranged(const json::object& settings) {
    auto badges = sample_badges();
    // With nothing saved, the sample order and its own hidden flags stand.
    if (settings.empty()) return badges;
    const auto shown = ids_of(settings.if_contains("display_order"));
    const auto hidden = ids_of(settings.if_contains("hidden_badges"));
    // Ranks lie in bands: 0 for badge 22, from 1 for shown, from 1000 for hidden, 2000 for other
    // owned ones, 3000 for the rest. With display_order [14, 1] and hidden_badges [19], the ranks
    // are 22: 0, 14: 1, 1: 2, 19: 1000, 5: 2000, so the list runs 22, 14, 1, 19, 5, then 12, 16,
    // 20. The bands stay apart while each list holds fewer than 1000 ids.
    const auto rank = [&](const json::value& badge) {
        const auto& object = badge.as_object();
        const std::int64_t id = object.at("badge_id").as_int64();
        // Tested first, so naming a badge that is not owned in either list does not move it up.
        if (!object.at("owned").as_bool()) return 3000;
        if (id == 22) return 0;
        // The shown list is searched before the hidden one, so an id in both takes its shown
        // place, though it is still flagged hidden below.
        if (const auto at = std::ranges::find(shown, id); at != shown.end()) return 1 + static_cast<int>(at - shown.begin());
        if (const auto at = std::ranges::find(hidden, id); at != hidden.end()) return 1000 + static_cast<int>(at - hidden.begin());
        return 2000;
    };
    // The sort must be stable: badges of equal rank, at 2000 or 3000, keep their sample order.
    std::ranges::stable_sort(badges, {}, rank);
    for (auto& badge : badges) {
        auto& object = badge.as_object();
        // Written for owned badges whether hidden or not, so badge 5 loses its sample flag once
        // settings are saved without it.
        if (object.at("owned").as_bool()) object["hidden"] = std::ranges::find(hidden, object.at("badge_id").as_int64()) != hidden.end();
    }
    return badges;
}

}  // namespace

std::optional<backend::Outcome<json::value>> badge_answer(const backend::Command::Request& request, DemoState& state) {
    if (request.path == kBadgesPath && request.method == backend::HttpMethod::get) {
        auto list = state.badge_settings.with([](json::object& settings) { return arranged(settings); });
        if (!list) return std::nullopt;
        return json::value(json::object{{"badges", std::move(*list)}});
    }
    if (request.path == kBadgeSettingsPath && request.method == backend::HttpMethod::patch) {
        // A missing body or one that is not an object leaves the saved settings as they were.
        const auto* body = request.body ? request.body->if_object() : nullptr;
        if (!body) return std::nullopt;
        // The body replaces the saved object whole, without merging: a PATCH with hidden_badges
        // alone leaves no display_order behind.
        state.badge_settings.with([&](json::object& settings) { settings = *body; });
        return json::value(json::object{});
    }
    return std::nullopt;
}

}  // namespace kestrava::demo
