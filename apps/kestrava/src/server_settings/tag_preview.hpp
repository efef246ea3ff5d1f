#pragma once
// The Server Tag page's right column: the sample conversation wearing the
// edited tag and, while the tag is on and saved, the card that offers to
// show the saved tag on one's own profile.

#include <string>

#include <imgui/imgui.h>

#include "server_settings/view_parts.hpp"

namespace kestrava::server_settings {

// The card's message in rows of 16 points: 16 + text + 12 + 1 + 12 + 40 + 12 + 40 + 16.
inline float adoption_card_height(int message_rows) { return 16.0f * static_cast<float>(message_rows) + 149; }
// The name the card shows: the member's nickname here, else the global name, else the user name.
std::string adoption_card_name(const Store& store, discord::model::Id guild, const discord::model::User& me);

// Paints the column with its top-left at `origin`; returns its bottom.
float tag_preview_column(const PageView& view, ImVec2 origin);

}  // namespace kestrava::server_settings
