#pragma once
// What App keeps for the profile pop-out, its More menu and the
// remove-friend confirmation while each is open.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <imgui/imgui.h>

#include "discord/model/user.hpp"

namespace kestrava::profile_hosts {

struct UserPopout {
    discord::model::User user;
    std::optional<discord::model::Id> guild;
    ImVec2 anchor{0, 0};
    std::uint64_t opened_frame = 0;
};

enum class SubMenu : std::uint8_t { invite = 0, copy = 1, none = 2 };

struct ProfileMenu {
    discord::model::User user;
    std::optional<discord::model::Id> guild;
    ImVec2 anchor{0, 0};
    SubMenu sub = SubMenu::none;
    float sub_y = 0.0f;  // the vertical anchor of the open sub-menu
    std::uint64_t opened_frame = 0;
};

struct FriendRemoval {
    discord::model::Id user;
    std::string name;
};

// What the profile hosts leave for later frames: invites that go to their
// user once created, and whose Spotify the user listens along with.
struct ProfileFollowUps {
    std::vector<std::pair<discord::model::Id, discord::model::Id>> invites_to_send;  // (channel, user)
    discord::model::Id listen_along_user{};
    std::optional<std::string> listen_along_track;  // none: not listening along
};

// A click outside a pop-up counts from the second frame after it opened.
inline bool outside_press_counts(std::uint64_t frame, std::uint64_t opened_frame) { return frame >= opened_frame + 2; }

}  // namespace kestrava::profile_hosts
