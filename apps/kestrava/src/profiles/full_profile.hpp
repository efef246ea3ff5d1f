#pragma once
// The full profile window's measures and choices that need no drawing: where
// the window lies on a screen, which tabs a profile offers and which one is
// shown, and the order of a member's roles.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "discord/model/guild.hpp"
#include "discord/model/profile.hpp"

namespace kestrava::ui::profile {

// The kind of a tab, kept as one byte between frames.
enum class ProfileTab : std::uint8_t {
    activity = 0,
    mutual_friends = 1,
    mutual_servers = 2,
    board = 3,
    bio = 4,
    none = 255,
};

struct WindowRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// A person's window on a screen `width` × `height` and the measures its card uses.
struct PersonWindow {
    WindowRect rect;
    bool narrow = false;  // fills the screen's width
    bool low = false;     // fills the screen's height
    float side_margin = 0;
    float top_inset = 0;
    float short_offset = 0;
    float left_column = 0;
};
PersonWindow person_window(float screen_width, float screen_height);

// An application's window: at most 600 × 620, centred.
WindowRect app_window(float screen_width, float screen_height);

// An application's card shows Mutual Servers when kept, else Bio.
ProfileTab app_tab(ProfileTab kept);

// A press on the backdrop closes only from the second pass after the opening one.
bool backdrop_press_counts(std::uint64_t pass, std::uint64_t opened_pass);

// The translation of `zero` for 0, else the counted key in the plural form for the count.
std::string count_label(std::uint64_t count, std::string_view zero, std::string_view counted);

struct TabEntry {
    ProfileTab kind = ProfileTab::activity;
    std::string title;
};

// Whether any widget of the profile lists a game.
bool has_board(const discord::model::UserProfile* profile);

// A person's tabs in order: Board when there are games, Activity, and the two
// mutual tabs unless the profile is one's own.
std::vector<TabEntry> person_tabs(const discord::model::UserProfile* profile, bool own);

// The tab shown: the kept one when offered; else Activity, but a first
// choice (none) or a kept Board waits for the profile.
ProfileTab keep_tab(ProfileTab kept, std::span<const TabEntry> tabs, bool loaded);

// The member's roles among the guild's, highest position first (the guild's
// order among equals).
std::vector<const discord::model::Role*> member_roles_by_position(std::span<const discord::model::Role> guild_roles,
                                                                  std::span<const discord::model::Id> member_roles);

// The recent activity entries of an "outbox:" answer: its "entries" array, else none.
std::span<const boost::json::value> outbox_entries(const boost::json::value* answer);

}  // namespace kestrava::ui::profile
