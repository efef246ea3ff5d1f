#pragma once
// The Integrations page's least form: the server's webhooks and the apps and
// bots installed in it, as the service lists them, read only.

#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

struct IntegrationLine {
    std::string name;
    std::string detail;  // the webhook's channel, or the integration's kind
};
// GET /guilds/{id}/webhooks: each named webhook and its channel's name from the store.
std::vector<IntegrationLine> webhook_lines(const Store& store, const boost::json::value& webhooks);
// GET /guilds/{id}/integrations: each named integration and its "type".
std::vector<IntegrationLine> integration_lines(const boost::json::value& integrations);

void integrations_page(const PageView& view);

}  // namespace kestrava::server_settings
