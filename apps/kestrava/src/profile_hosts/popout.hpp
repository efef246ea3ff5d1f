#pragma once
// The profile pop-out's card: banner, avatar, names, the private note, the
// More button and the message box (for others) or the custom status button
// (for oneself). It reports what was asked in the frame; the shell acts.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/fwd.hpp>
#include <imgui/imgui.h>

#include "discord/model/kinds.hpp"
#include "discord/model/profile.hpp"
#include "profile_hosts/card_sections.hpp"
#include "profile_hosts/effect_paint.hpp"
#include "profile_hosts/state.hpp"
#include "style/theme.hpp"
#include "ui/palette.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::profile_hosts {

// A role on the pop-out of a server member.
struct RoleChip {
    discord::model::Id id;
    std::string name;
    std::uint32_t color = 0;  // 0xRRGGBB, 0: none
    bool removable = false;
    std::optional<std::string> icon;  // the role's picture
    friend bool operator==(const RoleChip&, const RoleChip&) = default;
};

// The member's roles, highest first, and the roles I may give them: with the
// right to manage roles, those below my own highest role that no
// integration manages (a server's owner may give any).
struct MemberRoles {
    std::vector<RoleChip> shown;
    std::vector<RoleChip> addable;
    bool can_manage = false;  // I may give and take roles here
};
MemberRoles member_roles(const Store& store, discord::model::Id guild, discord::model::Id user);

// A profile's theme colours as the card paints them (plain and card colours).
struct CardTheme {
    std::uint32_t primary = 0, accent = 0;  // 0xRRGGBB
    style::Colour card_primary, card_accent;
};

// Where the card is shown: sizes and what it offers follow.
// `full`: the full profile window's left column, laid out as the panel but
// without a message box of its own.
enum class CardMode : std::uint8_t { popout = 0, floating = 1, panel = 2, full = 3 };

// What the card shows of the user beyond the profile record.
struct CardExtras {
    std::span<const discord::model::ProfileBadge> badges;
    std::optional<std::span<const EarnableBadge>> earnable;  // once the badge list has come
    profiles::RegistryStatus registry = profiles::RegistryStatus::not_listed;
    std::uint64_t user_since = 0;
    std::uint64_t mutual_friends = 0, mutual_servers = 0;
    std::span<const discord::model::User> friend_faces;
    std::span<const ServerFace> server_faces;
    std::span<const ActivityView> activities;
    std::span<const GameView> games;
    std::uint64_t now_ms = 0;
    bool status_reply = false;  // a reply to their status is being typed
    bool hide_personal = false;  // streamer mode hides personal information
    std::string account_date;    // when the account was made, as the card writes dates
    std::optional<std::string> friends_since;  // a friend's: since when, written the same way
    // The effect over the card and the view's clock.
    const ui::profile_effect::Effect* effect = nullptr;
    std::uint64_t effect_id = 0;
    double effect_now = 0;
    float pixels_per_point = 1.0f;
    bool window_active = true;
    bool reduced_motion = false;
};

struct PopoutInputs {
    const UserPopout& popout;
    const style::Theme& theme;  // the card palette
    const ui::Palette& palette;
    const discord::model::UserProfile* profile = nullptr;  // loaded for the user, when it is
    std::optional<std::string_view> load_error;             // the profile's load failed with this text
    bool loading = false;                                   // no profile and no answer yet
    std::string_view name;                                  // as the card shows it (a server nickname first)
    const discord::model::DisplayNameStyle* name_style = nullptr;  // the styles the name is painted with
    std::optional<CardTheme> themed;                        // the profile's colours, when they apply
    std::optional<std::uint32_t> avatar_colour;             // 0xRRGGBB, when known
    std::string_view status = "offline";                    // presence shown in the dot
    bool own = false;
    // Where I stand with them: the friend button follows (none for a blocked
    // user, inert while my request waits).
    discord::model::RelationshipType relationship = discord::model::RelationshipType::none;
    std::optional<std::string_view> note;           // the private note, once known
    std::optional<std::string_view> custom_status;  // the status text in the bubble
    std::optional<std::string_view> status_emoji;   // the status emoji's image address
    bool listening = false;          // they play Spotify: Listen Along is offered
    bool listening_along = false;    // and I already listen along with them
    std::span<const std::string> commands;  // a bot's commands, by name
    const MemberRoles* roles = nullptr;       // opened in a server
    bool focus_note = false;                  // the note field is asked to take the keyboard
    bool focus_message = false;               // the message box is asked to take the keyboard
    bool tag_picker_open = false;             // the own full profile's server-tag picker is showing
    float width = 300.0f;                     // of the card
    CardMode mode = CardMode::popout;
    CardExtras extras{};
    // The name a bio mention shows ('u', 'r', 'c' and the id); without it, the id.
    std::function<std::optional<std::string>(char, discord::model::Id)> mention_name{};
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
    bool open_full_profile = false;     // "View Full Bio" or the name
    std::optional<std::string> note_to_save;  // the note field was left with a changed note
    std::optional<std::string> note_draft;    // the changed note while the field is still being edited
    bool note_focus_taken = false;            // the note field took the keyboard as asked
    std::optional<std::string> open_link;     // a badge's or "Add App"'s link, through the link guard
    bool open_badges_page = false;            // one of one's own badges was clicked
    std::optional<std::pair<discord::model::Id, ImVec2>> open_server_profile;  // the tag chip's server, at the click
    std::optional<ImVec2> toggle_tag_picker;  // the own server-tag button's bottom-left corner
    bool edit_note = false;                   // the note icon: the note field takes the keyboard
    std::optional<std::uint8_t> open_mutuals;  // 1: mutual friends, 2: mutual servers
    bool open_game_collection = false;
    std::optional<std::string> reply_to_status;  // the status text replied to
    std::optional<std::string> react_to_status;  // the status text reacted to
    ImVec2 react_anchor{0, 0};
    std::optional<double> repaint_after;  // seconds: an effect's next edge, a progress bar's second
};

// The names of the bot's own commands in a command index answer, in order,
// each once.
std::vector<std::string> bot_command_names(const boost::json::value& index, discord::model::Id bot);

PopoutOutcome run_popout(const PopoutInputs& in, std::string& text);
// The private note of another user's card at the cursor, `width` wide (the
// full profile draws it below the connections).
void note_field(const PopoutInputs& in, float width, PopoutOutcome& out);
// The card alone, from the layout cursor down, `in.width` wide (the pop-out's
// body and the profile panel beside a direct message).
void profile_card(const PopoutInputs& in, std::string& text, PopoutOutcome& out);

// Whether the pop-out closes: only with no menu or confirmation of its own
// open, on Escape or on a press outside from the second frame on.
bool popout_closes(bool may_close, bool escape, bool pressed_outside, std::uint64_t frame, std::uint64_t opened_frame);

}  // namespace kestrava::profile_hosts
