#pragma once
// The profile's More menu: "Share Profile" and "Copy User Info" with its
// sub-menu of copy entries. It reports at most one action a frame.

#include <cstdint>
#include <optional>
#include <string>

#include <imgui/imgui.h>

#include "profile_hosts/state.hpp"
#include "style/theme.hpp"

namespace kestrava::profile_hosts {

struct MenuAction {
    enum class Kind { none, share_profile, copy } kind = Kind::none;
    std::string text;    // copy: what goes on the clipboard
    std::string notice;  // copy: the information toast
};

struct MoreMenuInputs {
    const style::Theme& theme;
    std::optional<std::string> banner;  // the banner address at 1024 pixels, when the profile has one
    std::uint64_t frame = 0;
    bool escape = false;
};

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
