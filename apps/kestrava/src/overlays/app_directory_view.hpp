#pragma once
// The app directory window: the search field, the found apps as cards, and
// one app in detail with its add button.

#include <optional>
#include <string>

#include <boost/json/value.hpp>
#include <imgui/imgui.h>

#include "overlays/app_directory.hpp"
#include "style/theme.hpp"
#include "ui/palette.hpp"

namespace kestrava::overlays {

struct DirectoryWindowInput {
    const style::Theme& theme;
    const ui::Palette& palette;
    ImVec2 size{0, 0};
    const boost::json::value* results = nullptr;  // the search's answer
    const std::string* error = nullptr;           // the search's failure
    bool searching = false;
    double now = 0;  // input time, seconds
};

struct DirectoryWindowReport {
    bool back = false;
    bool close = false;
    bool add = false;
    bool pressed_outside = false;
    std::optional<boost::json::value> chosen;
};

// The apps of a search answer: its "results" (each app at "data" when
// present), or the answer itself when it is a list.
std::vector<const boost::json::value*> directory_apps(const boost::json::value& answer);

DirectoryWindowReport run_app_directory(AppDirectoryState& state, const DirectoryWindowInput& in);

}  // namespace kestrava::overlays
