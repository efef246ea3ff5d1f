#include "profile_hosts/state.hpp"

namespace kestrava::profile_hosts {

void Profiles::open_popout(const discord::model::User& user, std::optional<discord::model::Id> guild, ImVec2 at,
                           std::uint64_t frame) {
    popout = UserPopout{.user = user, .guild = guild, .anchor = at, .opened_frame = frame};
    popout_text.clear();
    status_reply.reset();
    message_focus_asked = false;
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
