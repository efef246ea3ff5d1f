#pragma once
// The profile's More menu: "View Full Profile", "Share Profile", "Invite to Server" with its
// servers, "Ignore", "Block" and "Copy User Info" with its copy entries. It
// reports at most one action a frame.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "profile_hosts/state.hpp"
#include "style/theme.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::profile_hosts {

// A server the user can be invited to.
struct InviteTarget {
    discord::model::Id guild;
    std::string name;
    friend bool operator==(const InviteTarget&, const InviteTarget&) = default;
};

// The rail's servers (in rail order) that the user does not share, where I
// may create invites and a default channel exists; none for me or a bot.
std::vector<InviteTarget> invite_targets(const Store& store, const discord::model::User& user,
                                         std::span<const discord::model::Id> mutual_guilds);
// The servers the store knows the user is a member of, in rail order.
std::vector<discord::model::Id> known_mutual_guilds(const Store& store, discord::model::Id user);

struct MenuAction {
    enum class Kind { none, view_full_profile, share_profile, copy, invite, ignore, block } kind = Kind::none;
    std::string text;    // copy: what goes on the clipboard
    std::string notice;  // copy: the information toast
    discord::model::Id guild{};  // invite: the server
    bool on = false;             // ignore, block: the wanted state
};

struct MoreMenuInputs {
    const style::Theme& theme;
    std::optional<std::string> banner;  // the banner address at 1024 pixels, when the profile has one
    std::uint64_t frame = 0;
    bool escape = false;
    std::span<const InviteTarget> invite_targets;
    bool own = false;
    bool bot = false;
    bool blocked = false;
    bool ignored = false;  // the relationship's ignore flag
};

// The rows of the menu, in order; separators stand between the groups.
enum class MenuRow { view_full_profile, share_profile, invite, separator, ignore, unignore, block, unblock, copy_info };
std::vector<MenuRow> menu_rows(bool own, bool bot, bool blocked, bool ignored, bool can_invite);

struct MoreMenuResult {
    bool close = false;
    MenuAction action;
};

// Where a sub-menu opens: 4 points inside the menu's right edge and 9 above
// its row, or, when it would pass the screen's right edge (16 points kept
// free), its top-right corner 4 points inside the menu's left edge.
struct SubMenuPlace {
    ImVec2 pos;
    ImVec2 pivot;
};
SubMenuPlace sub_menu_place(float menu_left, float menu_right, float row_y, float width, float screen_width);

// One frame of the open menu; the sub-menu state is kept in `menu`.
MoreMenuResult run_more_menu(ProfileMenu& menu, const MoreMenuInputs& in);

}  // namespace kestrava::profile_hosts
