#pragma once
// The profile card's sections that need no font: the badge row's width and
// badges, the mutuals texts and faces, the activity card's form and texts,
// the game collection's tiles, the role chips and the favourite games' tags.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "discord/model/activity.hpp"
#include "discord/model/profile.hpp"

namespace kestrava::ui::profile {

// Badges shown before the "+N" chip.
inline constexpr std::size_t kBadgesShown = 6;

// The profile's badges followed by its server badges; none without a profile.
std::vector<discord::model::ProfileBadge> profile_badges(const discord::model::UserProfile* profile);
// A profile badge's icon on the CDN.
std::string badge_icon_url(std::string_view icon);
// The row's width: 22 a badge (at most six, plus the program-user badge)
// less the last gap, 22 for the "+N" chip and 10 of frame unless a bot.
float badge_row_width(std::size_t badge_count, bool program_user_badge, bool bot);

// "1 Mutual Friend", "{n} Mutual Friends"; "" for none.
std::string mutual_friends_text(std::uint64_t count);
std::string mutual_servers_text(std::uint64_t count);
// The stacked faces before a mutuals text: 16 for the first, 13 for each
// further one (at most three), and a gap of 4; 0 without faces.
float faces_width(std::size_t faces);
// The profile's mutual friend count (the service's count, else the list) and servers.
std::pair<std::uint64_t, std::uint64_t> mutual_counts(const discord::model::UserProfile& profile);

// An activity with nothing but a name is a line; anything more makes a card.
enum class ActivityForm : std::uint8_t { line, card };
ActivityForm activity_form(const discord::model::Activity& activity);
// Spotify's listening activity: type 2 with a "spotify:" party.
bool is_spotify(const discord::model::Activity& activity);
// "Listening to {name}" and the like; a game's card says only "Playing".
std::string activity_header(const discord::model::Activity& activity, ActivityForm form);
// A game's name, else the details, else the name.
std::string activity_title(const discord::model::Activity& activity);
// Spotify's artists are kept apart by ";", shown as ",".
std::string activity_state(std::string_view state, bool spotify);
// What the activity's picture says while hovered: the small picture's text
// over it (`on_small`), else the large picture's; none for an empty text.
std::optional<std::string_view> picture_tooltip(const discord::model::ActivityAssets& assets, bool on_small);
// (start, end) when both are known and start comes first.
std::optional<std::pair<std::uint64_t, std::uint64_t>> progress_span(const discord::model::Activity& activity);
// How far into a span `now` lies, kept within it.
std::uint64_t progress_elapsed(std::pair<std::uint64_t, std::uint64_t> span, std::uint64_t now);
// When the elapsed time reaches its next whole second, in ms.
std::uint64_t next_second_in(std::uint64_t start, std::uint64_t now);
// The activities a card shows: all but custom statuses.
std::vector<discord::model::Activity> card_activities(std::span<const discord::model::Activity> activities);

// The game collection row: four tiles at most, the fourth dimmed and
// covered by "+N" when more games follow.
struct GameTiles {
    std::size_t shown = 0;
    std::size_t more = 0;  // N of "+N"; 0: no cover
};
GameTiles game_tiles(std::size_t games);

// A role chip: the name and 23 points, 16 more with an icon, then 24 for
// the remove button or 9 without; never wider than `available`.
float role_chip_width(float name_width, bool icon, bool removable, float available);
// Closed, the role list shows three roles and a "+N" chip for the rest.
inline constexpr std::size_t kRolesFolded = 3;
std::size_t roles_shown(std::size_t roles, bool open);

// The application icon stack: an overflow tile with the hidden count first
// (when there are more ids than `shown`), then the first `shown` ids from the
// last of them to the first.
struct IconStack {
    std::size_t hidden = 0;             // 0: no overflow tile
    std::vector<std::size_t> order;     // indices into the ids, as drawn
};
IconStack icon_stack(std::size_t ids, std::size_t shown);
// An application's icon on the CDN at size 64.
std::string app_icon_url(discord::model::Id app, std::string_view icon_hash);

// The service's page that adds a bot: its OAuth authorisation for the bot's id.
std::string add_app_url(discord::model::Id bot);
// When an account was made: the time in its id, in ms since the epoch.
std::int64_t account_created_ms(discord::model::Id user);
// The hover text of the note icon when the user has no note.
std::string add_note_hint();

// Tag keys as labels: "_" becomes a space, the first letter upper case.
std::vector<std::string> humanize_tags(std::span<const std::string> tags);

}  // namespace kestrava::ui::profile
