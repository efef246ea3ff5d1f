#pragma once
// The Community Settings page's least form: for a community server its
// overview (the rules and updates channels and the server's language), for
// any other server what enabling community brings.

#include <string>

#include <boost/json/value.hpp>

#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

struct CommunityOverview {
    std::string rules_channel;    // "#rules", empty when none is set
    std::string updates_channel;  // "#moderators", empty when none is set
    std::string locale;           // "preferred_locale"
};
CommunityOverview community_overview(const Store& store, const boost::json::value& server);

void community_page(const PageView& view);

}  // namespace kestrava::server_settings
