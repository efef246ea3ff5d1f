#pragma once
// The dark card beside a hovered rail tile: a title, and for a server its
// member counts and its people in voice as rows of overlapping avatars.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "nav/hover_card_model.hpp"
#include "ui/response.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::nav {

// Shown while `tile` is hovered and the title is not empty.
void rail_tooltip(const ui::Response& tile, const style::Theme& theme, const std::string& title,
                  std::span<const VoiceRow> rows,
                  std::optional<std::pair<std::uint64_t, std::uint64_t>> member_counts);

}  // namespace kestrava::nav
