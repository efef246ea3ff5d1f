#pragma once
// The Connections section of the Connected Apps page: provider tiles that
// start a link, the linked accounts' cards, and every request about them with
// its answer.

#include <optional>
#include <string_view>

#include "connections/section_state.hpp"
#include "style/theme.hpp"

namespace kestrava {
class App;
}

namespace kestrava::app {

// Draws into the current layout; consumes its answers first.
void connections_section(App& app, const style::Theme& theme);

// One of the section's dialogs is open over the settings window.
bool connections_dialog_open(App& app);
// Takes this frame's answers of the section's requests (toasts, the sign-in
// address opened through the link warning, the dialogs' outcomes).
void take_connection_answers(App& app, connections::ConnectionsState& state);
// Sends the domain typed into the dialog (lower-cased, trimmed, no trailing
// "/"), or asks for one when it is empty.
void submit_domain(App& app, connections::DomainDialog& dialog);
// POST …/connections/{type}/{id}/refresh ("conn:refresh").
void start_refresh(App& app, std::string_view type, std::string_view id);

// Starts the authorize request of a provider ("conn:auth:" + type).
void start_authorize(App& app, std::string_view type, std::optional<std::string_view> handle);

}  // namespace kestrava::app
