#pragma once
// The server's "features" switches: the one edit of the array that pages send
// whole in a change of the server, and the activity (raid) alerts built on it,
// whose feature name depends on whether the server is a community server.

#include <initializer_list>
#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// The server's features in their order without those named in `add` or
// `remove`, then the names of `add`; a missing or mistyped array counts as empty.
boost::json::array edit_features(const boost::json::value& server, std::initializer_list<std::string_view> add,
                                 std::initializer_list<std::string_view> remove);
// Whether the server's "features" lists `name`.
bool has_feature(const boost::json::value& server, std::string_view name);
// Community servers have alerts unless "RAID_ALERTS_DISABLED"; others only with
// "NON_COMMUNITY_RAID_ALERTS".
bool raid_alerts_enabled(const boost::json::value& server);
// The features that switch the alerts on or off.
boost::json::array raid_alert_toggle(const boost::json::value& server, bool enabled);

// The "Activity Alerts" switch over `on`, greyed unless `enabled`; a flip
// queues the server change of its features.
void activity_alerts_row(const PageView& view, bool enabled, bool on, const boost::json::value& server);

}  // namespace kestrava::server_settings
