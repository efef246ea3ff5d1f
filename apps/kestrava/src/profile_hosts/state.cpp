#include "profile_hosts/state.hpp"

namespace kestrava::profile_hosts {

bool Profiles::toggle_popout(const discord::model::User& user, std::optional<discord::model::Id> guild, ImVec2 at,
                             std::uint64_t frame) {
    if (popout && popout->user.id == user.id) {
        popout.reset();
        return false;
    }
    popout = UserPopout{.user = user, .guild = guild, .anchor = at, .opened_frame = frame};
    popout_text.clear();
    return true;
}

void Profiles::toggle_menu(const discord::model::User& user, std::optional<discord::model::Id> guild, ImVec2 at,
                           std::uint64_t frame) {
    if (menu && menu->user.id == user.id) {
        menu.reset();
        return;
    }
    menu = ProfileMenu{.user = user, .guild = guild, .anchor = at, .sub = SubMenu::none, .sub_y = 0, .opened_frame = frame};
}

}  // namespace kestrava::profile_hosts
