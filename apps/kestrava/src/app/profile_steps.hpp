#pragma once
// The profile pop-out and its More menu as steps of the frame, and what they
// leave for later: invites sent once created, Listen Along, blocking.

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "app/frame_steps.hpp"
#include "backend/event.hpp"
#include "discord/model/user.hpp"
#include "profile_hosts/popout.hpp"

namespace kestrava::app {

// The profile pop-out for a user (a second open for the same user closes
// it); the registry is asked whether they use this client too.
void open_user_popout(App& app, const discord::model::User& user, std::optional<Id> guild, ImVec2 at);
// The floating user card for a user at (x, y); a second toggle for the same user closes it.
void toggle_user_card(App& app, const discord::model::User& user, std::optional<Id> guild, float x, float y);
// Opens the friend nickname dialog for a user the store knows (as a user or
// through the relationship); an earlier save's answer is dropped.
void open_friend_nickname_dialog(App& app, Id user);

// Members whose rows the pointer is over, so a pop-out opens with their profile loaded.
void prefetch_member_profiles(App& app, std::span<const Id> users, std::optional<Id> guild);

void user_popout_step(App& app, const FrameSteps& frame);
// The profile card of a direct message's partner, filling [min, max].
void dm_profile_body(App& app, const style::Theme& theme, const discord::model::User& partner, ImVec2 min, ImVec2 max);
void profile_menu_step(App& app, const FrameSteps& frame);
// The floating user card while one is open (`toggle_user_card`).
void user_card_frame(App& app, const style::Theme& theme);
// The signed-in user's own card in the account menu (the floating card,
// 300 wide); what it asked for is acted on after the menu with
// `apply_own_account_card`, true when that closes the menu.
void own_account_card(App& app, const style::Theme& theme, profile_hosts::PopoutOutcome& outcome);
bool apply_own_account_card(App& app, const profile_hosts::PopoutOutcome& outcome);
// Whether that card shows badges, the profile's own or the earnable ones it
// lists: the account menu then offers its Badges row.
bool own_card_has_badges(App& app, const Store& store);

// The profile card's message box sent: a reply to their status goes with the
// status quoted (an empty one waits); otherwise to the existing conversation,
// else the conversation is opened and the text kept for another try.
void send_profile_message(App& app, Id user, std::string& box);

// Quotes the user's status into the draft of the direct message with them
// and shows it with the composer taking the keyboard; without such a
// conversation it is opened at the service and the quote is not kept.
void message_user(App& app, Id user, std::string_view status);

// Starts listening along with the user's Spotify, or stops when already
// listening along with them.
void listen_along(App& app, Id user);
// Each frame while listening along: follows their track; stops when they stop.
void follow_listen_along(App& app);
// Blocks or unblocks the user at the service; a failure becomes a toast.
void set_blocked(App& app, Id user, bool block);
// A created invite goes to the users it was made for from a profile.
void send_profile_invites(App& app, Id channel, const backend::Outcome<std::string>& invite);
// A refused Ignore or Unignore, told as an error.
void take_ignore_result(App& app, const backend::Event::IgnoreResult& answer);

// The full profile's column: the profile card's inputs for the user,
// gathered this frame, handed to `draw`; `apply_full_profile_card` then acts
// on what the card asked for.
void full_profile_card(App& app, const style::Theme& theme, const profile_hosts::UserPopout& shown, float width,
                       const std::function<void(const profile_hosts::PopoutInputs&)>& draw);
void apply_full_profile_card(App& app, const profile_hosts::UserPopout& shown, const profile_hosts::PopoutOutcome& outcome);
// A profile's theme colours while profile themes are shown.
std::optional<profile_hosts::CardTheme> card_theme(const discord::model::UserProfile* profile);
// A user's custom status (its emoji's image, its text): mine as set, theirs
// from their presence; none without one.
std::optional<std::pair<std::optional<std::string>, std::string>> custom_status_of(const App& app, Id user);

// The application's icon address, asked for when it is not known yet.
std::optional<std::string> application_icon(App& app, Id application);

}  // namespace kestrava::app
