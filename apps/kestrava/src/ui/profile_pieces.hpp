#pragma once
// Pieces of a bot's profile card: the name row, the tab strip and the
// wrapped row of role chips.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "discord/model/user.hpp"
#include "ui/colors.hpp"
#include "ui/palette.hpp"

namespace kestrava::ui {

// The name a profile shows: the server nickname of the profile's member
// record, else that of the member record known beforehand, else the global
// name, else the user name; an empty nickname or global name counts as none.
std::string profile_shown_name(const std::optional<std::string>& profile_nick, const std::optional<std::string>& known_nick,
                               const discord::model::User& user);

// The name in "bold" 24, then 8 points on the person's bot tag, in one row
// of at most the available width (a longer name is shortened).
void profile_name_row(std::string_view name, const discord::model::User& person, const Palette& palette, Color32 colour);

// The tabs left to right, 24 apart: each exactly its label's width ("bold"
// 14) by 26, the label at its top-left corner in `active` when selected or
// hovered, else in `inactive`; a 2-point underline under the selected one
// only. Returns the tab clicked in this frame.
inline constexpr float kProfileTabHeight = 26.0f;
std::optional<std::size_t> profile_tabs(std::span<const std::string> labels, std::optional<std::size_t> selected,
                                        Color32 active, Color32 inactive);

// Items of the given widths left to right from the cursor, 6 apart both
// ways, a new line where the next would pass `width`; `item(i)` draws
// item i at the cursor.
inline constexpr float kProfileRolesGap = 6.0f;
void profile_roles_wrap(std::span<const float> widths, float width, const std::function<void(std::size_t)>& item);

}  // namespace kestrava::ui
