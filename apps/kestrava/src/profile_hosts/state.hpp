#pragma once
// The profiles family: what the profile hosts keep while each is open (the
// profile pop-out, its More menu, the remove-friend confirmation and the
// friend nickname dialog) and what they leave for later frames.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <imgui/imgui.h>

#include "discord/model/user.hpp"
#include "profiles/badge_page.hpp"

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

// The friend nickname dialog.
struct FriendNickDialog {
    discord::model::User user;
    std::string text;  // the nickname being edited
    int opened_pass = 0;
    bool had_nickname = false;
};

// The emoji pop-up of a reaction to someone's status.
struct StatusReaction {
    discord::model::Id user;
    std::string status;
    ImVec2 anchor{0, 0};
    std::uint64_t opened_pass = 0;
    std::string search;
};

struct Profiles {
    // The profile pop-out for a user and its unsent message.
    std::optional<UserPopout> popout;
    std::string popout_text;
    // The unsent message of the profile card beside a direct message.
    std::string panel_text;
    // The note field of the card shown next takes the keyboard once its profile is loaded.
    bool note_focus_asked = false;
    // A note sent and not answered yet: (user, text); kept as theirs once the service accepts it.
    std::optional<std::pair<discord::model::Id, std::string>> note_saving;
    // The status a reply from the pop-out goes to: (user, status text); the
    // message box takes the keyboard once when asked.
    std::optional<std::pair<discord::model::Id, std::string>> status_reply;
    bool message_focus_asked = false;
    std::optional<StatusReaction> status_reaction;
    // Its More menu, and the friend removal it asked to confirm.
    std::optional<ProfileMenu> menu;
    std::optional<FriendRemoval> friend_removal;
    std::optional<FriendNickDialog> friend_nickname;
    // Invites made from a profile's menu and Listen Along, followed in later frames.
    ProfileFollowUps follow_ups;
    // The own badges page while it is open.
    std::optional<profiles::BadgesPageState> badges_page;
    // Friend-list changes queued with the backend and not finished yet.
    std::unordered_set<discord::model::Id> pending_friend_changes;
    // The pop-out for a user at `at`, replacing the one open (also for the
    // same user), with an empty reply.
    void open_popout(const discord::model::User& user, std::optional<discord::model::Id> guild, ImVec2 at,
                     std::uint64_t frame);
    // The More menu for a user at `at`; a second open for the same user closes it.
    void toggle_menu(const discord::model::User& user, std::optional<discord::model::Id> guild, ImVec2 at,
                     std::uint64_t frame);
};

// A click outside a pop-up counts from the second frame after it opened.
inline bool outside_press_counts(std::uint64_t frame, std::uint64_t opened_frame) { return frame >= opened_frame + 2; }

}  // namespace kestrava::profile_hosts
