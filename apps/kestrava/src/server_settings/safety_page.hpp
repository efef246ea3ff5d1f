#pragma once
// The Safety Setup page: the verification level chosen among five options,
// the moderators' two-factor requirement, the media filter and the safety
// alerts channel. Every change is sent at once as a change of the server.

#include <array>
#include <cstdint>
#include <string_view>

#include "server_settings/safety_sections.hpp"
#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

struct ServerSettingsState;

struct VerificationLevel {
    std::string_view title;  // English
    std::int64_t value = 0;
    std::string_view description;  // English
};
extern const std::array<VerificationLevel, 5> VERIFICATION_LEVELS;

// A level row can be chosen: no change of the server is out, and a community
// server keeps at least Low.
bool verification_level_enabled(std::int64_t value, bool community, bool patch_pending);
// The change a click on a level row sends: none when the row is the current
// level or cannot be chosen.
std::optional<boost::json::object> verification_level_change(std::int64_t value, std::int64_t current, bool community,
                                                              bool patch_pending);

void safety_setup_page(const PageView& view, ServerSettingsState& state);

}  // namespace kestrava::server_settings
