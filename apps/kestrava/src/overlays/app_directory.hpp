#pragma once
// The app directory window's state between frames and its rules: the search
// sent once typing has paused, the install parameters of an app, adding it to
// a server and what the service's answer to that does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>
#include <imgui/imgui.h>

#include "backend/command.hpp"
#include "backend/event.hpp"
#include "discord/model/id.hpp"

namespace kestrava::overlays {

inline constexpr std::string_view kDirectorySearchKey = "ad:search";
inline constexpr std::string_view kDirectoryAuthorizeKey = "ad:authorize";
inline constexpr std::string_view kDirectoryCollectionsKey = "ad:collections";
inline constexpr std::string_view kDirectoryCollectionsPath =
    "/application-directory-static/collections?surface=1&active_state=1&platform=4&locale=en-GB";

struct AppDirectoryState {
    std::optional<discord::model::Id> guild;  // the server the app is added to
    std::string query;
    std::string sent_query;  // the trimmed query of the last search sent (empty: browsing)
    double edited_at = 0;   // input time of the query's last edit, seconds
    std::optional<boost::json::value> selected;  // the app shown in detail
};

// "id" of an app object when it is a JSON string, else empty.
std::string app_id(const boost::json::value& app);

struct AppInstallParams {
    std::string scope;
    std::string permissions;
};
// From "integration_types_config"."0"."oauth2_install_params", else
// "install_params": the scopes joined with blanks ("bot applications.commands"
// when none) and the permissions text ("0" when not a string).
AppInstallParams install_params(const boost::json::value& app);

// The search once typing has paused for more than 0.4 s.
struct SearchStep {
    std::optional<std::string> path;  // a search to send now
    bool wait = false;                // ask for a frame in 450 ms and check again
};
SearchStep search_step(AppDirectoryState& state, double now);

// The service's web page that authorises the app for the server.
std::string authorize_url(const boost::json::value& app, discord::model::Id guild);

// Adding the selected app: its own install page, or the authorisation request.
struct AddApp {
    std::optional<std::string> open_url;
    std::optional<backend::Command::Request> request;
};
AddApp add_app(const boost::json::value& app, discord::model::Id guild);

// The app an authorisation was sent for and its server, kept with the request
// so that a refusal opens the web page of that same app, whenever it is read.
struct PendingAuthorization {
    boost::json::value app;
    discord::model::Id guild;
};

// What the authorisation's answer shows: a toast, and for a refusal, while an
// app's page is shown in the directory, the web page of the app it was sent for
// (an answer read later, once the window is opened again, only toasts).
struct AuthorizeOutcome {
    std::optional<std::string> toast;  // translated
    bool error = false;
    std::optional<std::string> open_url;
};
AuthorizeOutcome authorize_answer(const backend::Outcome<boost::json::value>& answer,
                                  const std::optional<PendingAuthorization>& pending, bool app_page_shown);

// The lists the directory shows, as references into the answers (nothing copied).
using JsonRefs = std::vector<const boost::json::value*>;
// "data" of every "results" entry whose "type" is the integer 1 (null without "data").
JsonRefs search_apps(const boost::json::value& answer);
// The elements of the collections answer when it is an array.
JsonRefs collections(const boost::json::value& answer);
// The "application" of every item of a collection whose id is a string.
JsonRefs directory_applications(const boost::json::value& collection);
// "position" as a signed integer; 0 when missing, fractional, not a number or too large.
std::int64_t position_key(const boost::json::value& value);
// Stable, ascending by position_key.
void sort_by_position(JsonRefs& values);

// A text field of an app object, empty when missing or not a string.
std::string app_text(const boost::json::value& app, std::string_view key);
// The first line of the description, cut to 110 characters.
std::string tile_description(const boost::json::value& app);
// The app's icon on the CDN, or none without both id and icon.
std::optional<std::string> app_icon_url(const boost::json::value& app);

// The window's size: the screen less 96 points, kept within 360 × 300 to 860 × 720.
ImVec2 directory_size(ImVec2 screen);

}  // namespace kestrava::overlays
