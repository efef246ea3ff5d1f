#pragma once
// The app directory window's state between frames and its rules: the search
// sent once typing has paused, the install parameters of an app, adding it to
// a server and what the service's answer to that does.

#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>
#include <imgui/imgui.h>

#include "backend/command.hpp"
#include "backend/event.hpp"
#include "discord/model/id.hpp"

namespace kestrava::overlays {

inline constexpr std::string_view kDirectorySearchKey = "ad:search";
inline constexpr std::string_view kDirectoryAuthorizeKey = "ad:authorize";

struct AppDirectoryState {
    std::optional<discord::model::Id> guild;  // the server the app is added to
    std::string query;
    std::string searched;   // the query of the last search sent
    double last_edit = 0;   // input time of the query's last edit, seconds
    std::optional<boost::json::value> selected;  // the app shown in detail
};

// "id" of an app object when it is a JSON string, else empty.
std::string app_id(const boost::json::value& app);

struct InstallParams {
    std::string scope;
    std::string permissions;
};
// From "integration_types_config"."0"."oauth2_install_params", else
// "install_params": the scopes joined with blanks ("bot applications.commands"
// when none) and the permissions text ("0" when not a string).
InstallParams install_params(const boost::json::value& app);

// The search once typing has paused for more than 0.4 s.
struct SearchStep {
    std::optional<std::string> path;  // a search to send now
    bool wait = false;                // ask for a frame in 450 ms and check again
};
SearchStep search_step(AppDirectoryState& state, double now);

// The service's web page that authorises the app for the server.
std::string authorize_page(const boost::json::value& app, discord::model::Id guild);

// Adding the selected app: its own install page, or the authorisation request.
struct AddApp {
    std::optional<std::string> open_url;
    std::optional<backend::Command::Request> request;
};
AddApp add_app(const boost::json::value& app, discord::model::Id guild);

// What the authorisation's answer shows: a toast, and for a refusal the web
// page of the same authorisation when an app is selected for a server.
struct AuthorizeOutcome {
    std::optional<std::string> toast;  // already in the user's words
    bool error = false;
    std::optional<std::string> open_url;
};
AuthorizeOutcome authorize_answer(const backend::Outcome<boost::json::value>& answer, const AppDirectoryState& state);

// The window's size: the screen less 96 points, kept within 360 × 300 to 860 × 720.
ImVec2 directory_size(ImVec2 screen);

}  // namespace kestrava::overlays
