#pragma once
// The app directory window: browsing its collections, searching, and one
// app's page with its Add App button. It draws from the stored answers and
// reports what the user asked for; the host acts after the frame.

#include <optional>
#include <string>

#include <boost/json/value.hpp>
#include <imgui/imgui.h>

#include "overlays/app_directory.hpp"
#include "style/theme.hpp"

namespace kestrava::overlays {

struct DirectoryWindowInput {
    const style::Theme& theme;
    ImVec2 size{0, 0};
    const backend::Outcome<boost::json::value>* collections = nullptr;  // none: not answered yet
    const backend::Outcome<boost::json::value>* search = nullptr;
    bool adding = false;  // "ad:authorize" in flight
    double now = 0;       // input time, seconds
};

struct DirectoryWindowReport {
    bool deselect = false;
    bool close = false;
    bool add = false;
    bool pressed_outside = false;
    std::optional<boost::json::value> chosen;
    std::optional<std::string> open_link;  // a page of the app (terms, privacy policy)
};

namespace app_directory {
// One app in a list, the full width × 64; true when clicked.
bool app_tile(const style::Theme& theme, const boost::json::value& app);
// The text block beside an app's icon: its "name", "Verified app" when
// "is_verified" is true, 6 points, then (when `show_add`) the Add App button,
// "Adding…" and disabled while `adding`; `clicked` tells whether it was clicked this frame.
void app_header_text(const style::Theme& theme, const boost::json::value& app, bool show_add, bool adding,
                     bool& clicked);
// The icon, name, verified mark and (with a server) the Add App button; true when it was clicked.
bool details_header(const style::Theme& theme, const boost::json::value& app, bool server_set, bool adding);
// The description and the links to the app's terms and privacy policy.
void details_body(const style::Theme& theme, const boost::json::value& app, std::optional<std::string>& open_link);
}  // namespace app_directory

DirectoryWindowReport run_app_directory(AppDirectoryState& state, const DirectoryWindowInput& in);

}  // namespace kestrava::overlays
