#pragma once
// The member list beside a server channel: its lazy member list, asked for
// 100 members at a time up to three ranges, and its rows.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>
#include <imgui/imgui.h>

#include "discord/model/id.hpp"
#include "discord/model/user.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::pages {

// Unicode lower case (ICU's root rules).
std::string unicode_lower(std::string_view text);
// The same into `out` (its storage reused).
void unicode_lower_into(std::string_view text, std::string& out);

inline constexpr std::uint8_t kMaxMemberRanges = 3;

// The ranges to ask for after a frame of the list: 1 once it is shown, one
// more each time the list wants more while below three; `current` 0: none yet.
std::uint8_t member_ranges_after(std::uint8_t current, bool shown, bool wants_more);

// The lazy member list subscription of a channel for `ranges` ranges of 100.
boost::json::value member_subscription(discord::model::Id channel, std::uint8_t ranges);

// One row of a member list as drawn.
struct MemberRow {
    std::optional<discord::model::User> user{};  // none: a group heading
    std::string text{};                          // the display name, or the heading
    std::string status{};
    // The member's name style in the server; without one the user's own applies.
    std::optional<discord::model::DisplayNameStyle> name_style{};
};

struct MemberRowsResult {
    std::optional<std::pair<discord::model::User, ImVec2>> clicked{};  // the row's left edge
    std::optional<std::pair<discord::model::User, ImVec2>> menu{};     // a secondary click, at the pointer
    bool wants_more = false;  // the last row came into view
};

// The rows in the current window, the full width.
MemberRowsResult member_rows(std::span<const MemberRow> rows, const style::Theme& theme);

}  // namespace kestrava::pages
