#pragma once
// The member menu: a secondary click on a server member opens it at the
// pointer with what a person may do with that member here (moderation.hpp
// decides which rows), and the moderation dialogs and requests it leads to.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "discord/model/id.hpp"
#include "discord/model/user.hpp"
#include "member_menu/moderation.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::member_menu {

struct MemberMenu {
    discord::model::User user;
    Id guild;
    ImVec2 at{0, 0};
    std::uint64_t opened_frame = 0;  // presses outside count from two frames later
    bool roles_open = false;
    float roles_anchor = 0.0f;  // the Roles row's top, where the submenu opens
    float roles_left = 0.0f, roles_right = 0.0f;  // the Roles row's ends
};

struct MemberMenuState {
    std::optional<MemberMenu> open;
    std::optional<Dialog> mod_dialog;
    // The moderation requests in flight, keyed "mod:{n}" in the order sent.
    std::uint64_t mod_counter = 0;
    std::vector<PendingAction> mod_pending;
    TimeoutEnds member_timeouts;
    std::set<std::pair<std::uint64_t, std::uint64_t>> looked_up_members;
};

struct Outcome {
    std::optional<Entry> picked;
    // A role of the Roles submenu: its id and whether it is being given.
    std::optional<std::pair<Id, bool>> role;
    float volume = 100.0f;
    bool volume_released = false;
    bool close = false;
    bool redraw = false;  // the submenu opened: draw once more
};

struct MenuView {
    const std::vector<EntryRow>& rows;
    const std::vector<RoleRow>& roles;  // filled while the submenu is open
    const MenuFacts& facts;
    std::string name;  // the member's username for the {name} rows
};

// Draws the open menu (and its Roles submenu); a pick, Escape or a press outside closes it.
Outcome run(MemberMenu& menu, const MenuView& view, const style::Theme& theme, std::uint64_t frame, bool escape);

}  // namespace kestrava::member_menu
