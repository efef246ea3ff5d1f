/*
 * Reads the server's "features" array and builds edited copies of it for the activity alerts
 * switch. activity_alerts_row draws the switch and, on a flip, gets the new array from
 * raid_alert_toggle, which picks the feature name by community status and leaves the rebuilding to
 * edit_features. The patch replaces the whole array, so the names an edit doesn't concern have to
 * be carried along.
 */
#include "server_settings/server_features.hpp"

#include <algorithm>

#include <boost/json/object.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/window_loop.hpp"
#include "ui/buttons.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

constexpr std::string_view kCommunityFeature = "COMMUNITY", kRaidAlertsOff = "RAID_ALERTS_DISABLED",
                           kRaidAlertsOn = "NON_COMMUNITY_RAID_ALERTS";

}  // namespace

bool has_feature(const json::value& server, std::string_view name) {
    const auto features = fields::get_texts(server, "features");
    return std::ranges::find(features, name) != features.end();
}

json::array edit_features(const json::value& server, std::initializer_list<std::string_view> add,
                          std::initializer_list<std::string_view> remove) {
    const auto named = [](std::initializer_list<std::string_view> names, std::string_view name) {
        return std::ranges::find(names, name) != names.end();
    };
    json::array edited;
    if (const json::value* features = fields::find(server, "features"); features && features->is_array())
        for (const auto& feature : features->get_array()) {
            if (!feature.is_string()) continue;
            const std::string_view name = feature.get_string();
            // Names in `add` are dropped here and appended after the loop, so one already listed
            // isn't doubled: ["A", "B"] with "A" added gives ["B", "A"].
            if (!named(add, name) && !named(remove, name)) edited.emplace_back(name);
        }
    for (const std::string_view name : add) edited.emplace_back(name);
    return edited;
}

bool raid_alerts_enabled(const json::value& server) {
    return has_feature(server, kCommunityFeature) ? !has_feature(server, kRaidAlertsOff) : has_feature(server, kRaidAlertsOn);
}

json::array raid_alert_toggle(const json::value& server, bool enabled) {
    // The two features have opposite senses: on a community server the name means off, so enabling
    // removes it, while elsewhere it means on, so enabling adds it.
    if (has_feature(server, kCommunityFeature))
        return enabled ? edit_features(server, {}, {kRaidAlertsOff}) : edit_features(server, {kRaidAlertsOff}, {});
    return enabled ? edit_features(server, {kRaidAlertsOn}, {}) : edit_features(server, {}, {kRaidAlertsOn});
}

void activity_alerts_row(const PageView& view, bool enabled, bool on, const json::value& server) {
    ImGui::BeginDisabled(!enabled);
    // The flip lands in this copy. The next frame starts from the caller's `on` again, so the
    // switch stays flipped only once the caller passes the new state.
    bool value = on;
    const bool flipped = ui::setting_row(view.palette, i18n::marked("Activity Alerts"),
                                         i18n::marked("Receive notifications for DM or join activity that exceeds usual "
                                                      "numbers for your server. Each notification will contain information "
                                                      "about the activity, including time period and approximate number of "
                                                      "joins or DMs."),
                                         value);
    ImGui::EndDisabled();
    if (flipped && enabled && value != on)
        queue_guild_patch(view.actions, view.draft.target_id, json::object{{"features", raid_alert_toggle(server, value)}});
}

}  // namespace kestrava::server_settings
