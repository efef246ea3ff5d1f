#pragma once
// A group conversation's member list beside its messages: the members (the
// recipients and the signed-in user, by lower-cased username), their rows
// with status and presence, the owner's crown and the invite button while the
// group has room.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discord/model/channel.hpp"
#include "discord/model/user.hpp"
#include "ui/presence_line.hpp"

namespace kestrava {
struct Store;
}
namespace kestrava::style {
struct Theme;
}
namespace kestrava::ui {
struct Palette;
}

namespace kestrava::friends {

inline constexpr std::size_t kGroupLimit = 10;  // the signed-in user and 9 others

// The recipients plus the signed-in user (unless listed already), sorted by
// username in lower case, equal names kept in the channel's order.
std::vector<discord::model::User> group_members(const Store& store, const discord::model::Channel& channel);

// The invite button shows while the list has room for one more.
inline bool invite_button_shown(std::size_t members) { return members < kGroupLimit; }

// A member row's height: 44 with a presence line, 42 without, ±6 by density
// (0 compact, 1 normal, 2 spacious).
float member_row_height(bool presence_line, std::uint8_t density);

struct MemberListInput {
    const std::vector<discord::model::User>& members;
    const Store& store;
    const style::Theme& theme;
    const ui::Palette& palette;
    discord::model::Id channel;
    std::optional<discord::model::Id> owner;
    std::uint8_t density = 1;
    // The image of the emoji of my own custom status, when it has one.
    std::optional<std::string> own_status_emoji = std::nullopt;
};
struct ClickedMember {
    discord::model::User user;
    float left = 0, top = 0;  // the row's top-left corner
};
struct MemberListReport {
    std::optional<ClickedMember> popout;
    bool invite = false;
    std::vector<discord::model::Id> hovered;  // rows under the pointer this frame
};
// A row's second line: the presence line of a member's activities, or on my
// own row my custom status; none when there is nothing to show.
std::optional<ui::PresenceLine> group_member_line(const MemberListInput& input, const discord::model::User& user);

// Draws the list at the layout cursor, the available width wide.
MemberListReport member_list(const MemberListInput& input);

}  // namespace kestrava::friends
