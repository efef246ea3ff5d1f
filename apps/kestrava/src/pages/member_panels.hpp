#pragma once
// The member list beside a server channel: its lazy member list, asked for
// 100 members at a time up to three ranges, and its rows.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>
#include <imgui/imgui.h>

#include "discord/model/guild.hpp"
#include "discord/model/id.hpp"
#include "discord/model/user.hpp"

namespace kestrava {
struct Store;
struct MemberList;
}
namespace kestrava::style {
struct Theme;
}
namespace kestrava::ui {
struct Palette;
}

namespace kestrava::pages {

// Unicode lower case (ICU's root rules).
std::string unicode_lower(std::string_view text);
// The same into `out` (its storage reused).
void unicode_lower_into(std::string_view text, std::string& out);

inline constexpr std::uint8_t kMaxMemberRanges = 3;

// The ranges to ask for after a frame of the list: 1 once it is drawn, one
// more while it wants more and the ranges asked for (100 items each) have
// all arrived, at most three; `current` 0: none yet.
std::uint8_t member_ranges_after(std::uint8_t current, bool drawn, std::size_t shown, bool wants_more);

// The lazy member list subscription of a channel for `ranges` ranges of 100.
boost::json::value member_subscription(discord::model::Id channel, std::uint8_t ranges);

// What the server's member list beside a channel is drawn from.
struct MemberListInput {
    const Store& store;
    const MemberList* list = nullptr;  // none until the gateway sends it
    discord::model::Id guild;
    std::span<const discord::model::Role> roles;
    std::optional<discord::model::Id> owner;
    const style::Theme& theme;
    const ui::Palette& palette;
    std::uint8_t density = 1;     // row height: 38, 44 or 50
    bool show_counts = false;     // the counts line over the groups
    std::uint8_t role_colors = 0;  // 0: names in their role's colour
    std::uint8_t platform_dots = 2;  // 0: dots by status colour, 1: plain, 2: none
};

struct MemberListReport {
    std::optional<std::pair<discord::model::User, ImVec2>> open_profile{};  // the row's top-left corner
    std::optional<std::pair<discord::model::User, ImVec2>> open_menu{};     // a secondary click, at the pointer
    std::vector<discord::model::Id> hovered{};  // rows under the pointer this frame
    std::size_t shown = 0;    // items in the list
    bool wants_more = false;  // its end is on screen and it holds fewer items than members
};

// The service's list as it stands: placeholders, group headings and member
// rows in its order, in the current window at its full width. Only the items
// meeting the visible part are laid out; the others keep their place.
MemberListReport member_list(const MemberListInput& input);

// The counts line's texts: "{n} Online" (none while nobody is online) and
// "{n} Members", the numbers grouped by commas; none without a member count
// (the list's, else the server's).
struct MemberCountTexts {
    std::optional<std::string> online{};
    std::string members{};
    bool operator==(const MemberCountTexts&) const = default;
};
std::optional<MemberCountTexts> member_count_texts(const Store& store, const MemberList& list, discord::model::Id guild);

// The height a group heading takes (its space above and below included).
inline constexpr float kMemberGroupHeight = 42.0f;

// The group heading's name: "Online", "Offline", a role's name, else the raw id.
std::string member_group_name(std::string_view id, std::span<const discord::model::Role> roles);
// Row height by the density preference (values above 2 count as 2).
float member_row_height(std::uint8_t density);

}  // namespace kestrava::pages
