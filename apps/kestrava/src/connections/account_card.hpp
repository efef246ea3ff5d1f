#pragma once
// One connected account's card: its picture, name and provider, the
// disconnect button, the detail lines with Refresh, and the switches of what
// the profile shows. It changes nothing itself: it fills the section's slots.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "connections/providers.hpp"
#include "connections/section_state.hpp"

struct ImDrawList;
struct ImVec2;

namespace kestrava::style {
struct Theme;
}

namespace kestrava::connections {

struct SwitchRow {
    std::string_view label;  // an English key
    std::string_view key;
    bool on = false;
    boost::json::value new_value;
};
// The rows in order: "Display on profile", Spotify's status, details.
std::vector<SwitchRow> switch_rows(std::string_view type, const boost::json::value& account, bool has_details);

struct AccountCardInput {
    std::string_view type;
    std::string_view name;
    std::string_view id;
    std::string_view provider;  // the display name
    const std::vector<std::string>& details;
    const boost::json::value& account;
    const style::Theme& theme;
    float width = 0;
};
struct AccountCardSlots {
    std::optional<PendingDisconnect>& disconnect;
    std::optional<PendingConnectionChange>& change;
    bool refresh = false;  // the Refresh button was clicked
};
void account_card(const AccountCardInput& input, AccountCardSlots& slots);

// A provider's picture drawn into [min, max]; false when there is none (or it
// could not be drawn).
bool paint_picture(ImDrawList& list, const std::optional<PictureSource>& picture, ImVec2 min, ImVec2 max);

}  // namespace kestrava::connections
