#pragma once
// The second line of a user row painted from a presence line, the platforms
// a person is signed in on, and the short local date of a moment.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "discord/model/user.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/presence_line.hpp"

namespace kestrava::ui {

// Paints the line from `x`, centred on `y`, in "medium" 12; returns where it ends.
float member_row_text(const PresenceLine& line, ImDrawList& list, Color32 colour, float x, float y);

// The platforms whose status is set and not offline: desktop, mobile, web, console.
std::vector<PlatformPresence> online_platforms(const discord::model::ClientStatus& status);

// "%-d %b %Y" of a moment in Unix milliseconds in the local zone; none out of range.
std::optional<std::string> short_date(std::int64_t unix_ms);

}  // namespace kestrava::ui
