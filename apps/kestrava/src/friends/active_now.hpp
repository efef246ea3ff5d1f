#pragma once
// Active Now, the friends screen's right column: a card per voice channel
// with friends in it, then a card per friend doing something, latest start
// first; clicks become the screen's FriendAction.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "i18n/sentence_pieces.hpp"

#include "discord/model/activity.hpp"
#include "friends/friend_rows.hpp"

namespace kestrava {
struct Store;
}
namespace kestrava::style {
struct Theme;
}

namespace kestrava::friends {

struct VoiceCard {
    std::optional<Id> guild_id{};  // known only when the store has the channel
    std::vector<Id> friends{};     // in the channel list's order
    std::vector<Id> users{};       // everyone connected
    Id channel_id{};
};

struct ActivityCard {
    discord::model::Activity activity{};
    std::vector<Id> others{};  // every card's user doing an activity of this name, ignoring case
    Id user_id{};
};

struct ActiveNowCards {
    std::vector<VoiceCard> voice{};
    std::vector<ActivityCard> activities{};
    bool empty() const { return voice.empty() && activities.empty(); }
};
ActiveNowCards active_now_cards(const Store& store);

// A voice card's names in the interface language: the names in bold ("A" or
// "A, B") and the count of the others in the regular face ("A, B and 1 other").
std::vector<i18n::SentencePiece> voice_card_names(const std::vector<std::string>& names);

// Milliseconds until the next frame that shows a new second: 5 ms past it.
std::uint64_t tick_delay_ms(std::uint64_t now_ms);

// The elapsed time in its short form: "m:ss", or "h:mm:ss" from an hour.
std::string short_duration(std::uint64_t milliseconds);

// A person's record: the store's user table, else the relationship's own record; none when neither has it.
const discord::model::User* known_user(const Store& store, Id id);
// A friend's name as the screen shows it: nickname, global name, user name.
std::string friend_display_name(const Store& store, Id user);

// The lines of an activity card's detail section: the details (else the
// name); the listening subtitle, else the state, else without details
// "1 Person" / "{n} People" for the friends doing the same; "{time} elapsed"
// while the activity has a start time. Empty lines are left out.
std::vector<std::string> activity_detail_lines(const ActivityCard& card, std::uint64_t now_ms);

struct ActiveNowInput {
    const Store& store;
    const ActiveNowCards& cards;
    const style::Theme& theme;
    std::uint64_t now_ms = 0;  // the wall clock, milliseconds since the epoch
    // The application's icon address when it is known (asked for when not).
    std::function<std::optional<std::string>(Id application)> app_icon = [](Id) { return std::optional<std::string>(); };
};
// Draws the column into the current window; returns the repaint delay when a
// card shows a running time.
std::optional<std::uint64_t> active_now(const ActiveNowInput& input, std::optional<FriendAction>& action);

}  // namespace kestrava::friends
