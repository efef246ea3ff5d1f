#pragma once
// The Developer page (the account's developer mode) and the Experimental
// page (the local switches of features still being tried out).

#include <span>

#include "persistence/local_prefs.hpp"
#include "style/theme.hpp"

namespace kestrava::settings {

class Host;

// One experimental switch: its row's texts and its field.
struct ExperimentRow {
    const char* title;  // catalogue keys
    const char* description;
    bool Experiments::*field;
};
// The rows in the order the page shows them.
std::span<const ExperimentRow> experiment_rows();

// A flipped switch: stores it, and what follows it (the request log window
// opens with it and closes without it; the Spotify player and the cameras
// start afresh), before the preferences are saved.
void flip_experiment(Host& host, bool Experiments::*field, bool on);

void developer_page(Host& host, const style::Theme& theme);
void experimental_page(Host& host, const style::Theme& theme);

}  // namespace kestrava::settings
