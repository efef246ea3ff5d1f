#pragma once
// The home view's header pieces: a tab pill (the Friends and message
// requests headers) and the Friends header with its pills.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "friends/friend_rows.hpp"
#include "ui/response.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::home {

inline constexpr friends::FriendsTab kAddFriendTab = 4;

// Styles: 0 unselected, 1 selected, 2 "Add Friend" unselected, 3 "Add Friend" selected.
enum class PillStyle : std::uint8_t { plain = 0, selected = 1, add_friend = 2, add_friend_selected = 3 };

// The pill's width for its translated label and badge count (0: no badge).
float tab_pill_width(std::string_view label, unsigned count);

// One pill at the layout cursor, 32 high; `label` is an English key.
ui::Response tab_pill(const style::Theme& theme, std::string_view label, PillStyle style, unsigned count);

// The glyph, the title and the dot that start a home header; the title ends
// in "…" when wider than `title_room`, whole in its tooltip.
void header_title(const style::Theme& theme, std::string_view glyph, float glyph_size, std::string_view title,
                  float title_room = std::numeric_limits<float>::infinity());

// The Friends header: title and the pills Online, All, Pending (badge: incoming
// requests) and Add Friend; a click yields the SetTab action.
void friends_header(const style::Theme& theme, friends::FriendsTab tab, unsigned pending,
                    std::optional<friends::FriendAction>& action);

}  // namespace kestrava::home
