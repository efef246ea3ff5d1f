#pragma once
// Requests the server pages make at once, each queued as a call that runs
// after the frame: the widget's read and change, and the perk images' upload.

#include <memory>
#include <optional>
#include <string>

#include <boost/json/value.hpp>

#include "server_settings/actions.hpp"
#include "server_settings/host.hpp"

namespace kestrava::server_settings {

class ChosenFiles;

// GET "/guilds/{id}/widget" under "ss:widget:{id}", once.
void fetch_widget(Host& host, Actions& actions, Id guild);
// PATCH "/guilds/{id}/widget" under "ss:widget:{id}"; the answer replaces the stored settings.
act::Call patch_widget(Id guild, boost::json::value body);
// {"enabled", "channel_id": decimal text or null}.
boost::json::value widget_body(bool enabled, std::optional<Id> channel);
// The service's public widget document of the server.
std::string widget_json_address(Id guild);

// Asks for an image; the file comes back through `chosen` and is sent as
// the server's "banner" or "splash".
act::Call upload_perk_image(std::string field, Id guild, std::shared_ptr<ChosenFiles> chosen);

}  // namespace kestrava::server_settings
