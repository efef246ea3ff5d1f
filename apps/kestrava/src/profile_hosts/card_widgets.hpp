#pragma once
// Small pieces of the profile card: a one-line header text, the server-tag
// chip, the note icon beside the name, "Add App", the account date line and
// the application icon stack with the floating card's game card. Each draws
// at the layout cursor and answers what was clicked.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "profile_hosts/card_sections.hpp"
#include "style/theme.hpp"
#include "ui/response.hpp"

namespace kestrava::profile_hosts {

// The text at 14 points in one line of the available width less `extra`,
// cut with "…"; (text width + extra) × 24, no click sense.
ui::Response header_text(const style::Theme& theme, std::string_view text, float extra);

// The note icon in a 24 × 24 square at `at`: a plain sheet with a note, one
// with a plus without; it shows the note (or the hint) while hovered. True when clicked.
bool note_icon(ImVec2 at, std::optional<std::string_view> note, std::uint64_t salt, const style::Theme& theme);

// "Add App" across `width`; true when clicked.
bool add_app_button(const style::Theme& theme, float width);

// A heading and a date line ("Member Since" and the account's date).
void dated_section(const style::Theme& theme, std::string_view title, std::string_view date);

// Icons of `games` in tiles of `size`: an overflow tile with "+N" first when
// more than `shown`, then the shown ones from the last to the first.
void app_icon_stack(std::span<const GameView> games, std::size_t shown, float size, const style::Theme& theme);

// The floating card's game collection: a framed heading and icon stack; true when clicked.
bool game_card(std::span<const GameView> games, const style::Theme& theme, float width, std::uint64_t salt);

}  // namespace kestrava::profile_hosts
