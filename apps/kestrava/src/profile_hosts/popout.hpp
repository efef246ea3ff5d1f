#pragma once
// The profile pop-out's card: banner, avatar, names, the private note, the
// More button and the message box (for others) or the custom status button
// (for oneself). It reports what was asked in the frame; the shell acts.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/fwd.hpp>
#include <imgui/imgui.h>

#include "discord/model/profile.hpp"
#include "profile_hosts/state.hpp"
#include "style/theme.hpp"
#include "ui/palette.hpp"

namespace kestrava {
class Store;
}

namespace kestrava::profile_hosts {

// A role on the pop-out of a server member.
struct RoleChip {
    discord::model::Id id;
    std::string name;
    std::uint32_t color = 0;  // 0xRRGGBB, 0: none
    bool removable = false;
    friend bool operator==(const RoleChip&, const RoleChip&) = default;
};

// The member's roles, highest first, and the roles I may give them: with the
// right to manage roles, those below my own highest role that no
// integration manages (a server's owner may give any).
struct MemberRoles {
    std::vector<RoleChip> shown;
    std::vector<RoleChip> addable;
};
MemberRoles member_roles(const Store& store, discord::model::Id guild, discord::model::Id user);

// A profile's theme colours as the card paints them (plain and card colours).
struct CardTheme {
    std::uint32_t primary = 0, accent = 0;  // 0xRRGGBB
    style::Colour card_primary, card_accent;
};

struct PopoutInputs {
    const UserPopout& popout;
    const style::Theme& theme;  // the card palette
    const ui::Palette& palette;
    const discord::model::UserProfile* profile = nullptr;  // loaded for the user, when it is
    std::optional<CardTheme> themed;                        // the profile's colours, when they apply
    std::optional<std::uint32_t> avatar_colour;             // 0xRRGGBB, when known
    std::string_view status = "offline";                    // presence shown in the dot
    bool own = false;
    bool friend_of_mine = false;
    std::optional<std::string_view> note;           // the private note, once known
    std::optional<std::string_view> custom_status;  // the status text in the bubble
    std::optional<std::string_view> status_emoji;   // the status emoji's image address
    bool listening = false;          // they play Spotify: Listen Along is offered
    bool listening_along = false;    // and I already listen along with them
    std::span<const std::string> commands;  // a bot's commands, by name
    const MemberRoles* roles = nullptr;       // opened in a server
    bool focus_note = false;                  // the note field is asked to take the keyboard
    float width = 300.0f;                     // of the card
};

struct PopoutOutcome {
    std::optional<ImVec2> open_menu;  // the More button's corner
    bool edit_custom_status = false;
    bool edit_profile = false;
    bool remove_friend = false;
    bool add_friend = false;
    bool send = false;
    bool listen_along = false;          // "Listen Along" or "Stop Listening Along"
    bool open_avatar = false;           // the avatar was clicked: show it large
    std::optional<std::string> command;  // a bot command chosen, by name
    std::optional<std::pair<discord::model::Id, bool>> role_change;  // a role to add (true) or remove
    bool pressed_outside = false;  // a press outside the card this frame
    bool open_full_profile = false;     // "View Full Bio"
    std::optional<std::string> note_to_save;  // the note field was left with a changed note
    std::optional<std::string> note_draft;    // the changed note while the field is still being edited
    bool note_focus_taken = false;            // the note field took the keyboard as asked
};

// The names of the bot's own commands in a command index answer, in order,
// each once.
std::vector<std::string> bot_command_names(const boost::json::value& index, discord::model::Id bot);

PopoutOutcome run_popout(const PopoutInputs& in, std::string& text);
// The card alone, from the layout cursor down, `in.width` wide (the pop-out's
// body and the profile panel beside a direct message).
void profile_card(const PopoutInputs& in, std::string& text, PopoutOutcome& out);

// Whether the pop-out closes: only with no menu or confirmation of its own
// open, on Escape or on a press outside from the second frame on.
bool popout_closes(bool may_close, bool escape, bool pressed_outside, std::uint64_t frame, std::uint64_t opened_frame);

}  // namespace kestrava::profile_hosts
