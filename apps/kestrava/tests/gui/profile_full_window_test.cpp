// The full profile as a person reaches it: from the member list of the
// demo's #general, through the pop-out's name. Each step waits on what the
// window draws (the texts of its frame) before the next one acts; pictures
// land in the working directory (the build folder).

#include <gtest/gtest.h>

#include <SDL.h>

#include <imgui/imgui_internal.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "demo/sample_ready.hpp"
#include "demo/sample_users.hpp"
#include "person_walk.hpp"
#include "ui/server_tag_chip.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace profile_full_walk {

using kestrava::App;
using kestrava::window::Window;
using discord::model::Id;
using Step = window_test::Walk::Step;

const Id kCrab{kestrava::demo::SAMPLE_SERVER_ID}, kWorkshop{kestrava::demo::SECOND_SERVER_ID};

struct ProfileWalker : window_test::Walker {
    bool shows_in(const char* area, std::string_view text) const {
        const auto rect = window_test::area_rect(area);
        return rect && texts.shows(text, rect);
    }
    // The tag chip beside my name and pronouns in the full profile's column.
    std::optional<ImVec4> own_chip(std::string_view tag) const {
        const auto rect = window_test::area_rect("##full_profile");
        const auto pronouns = rect ? texts.find("they/them", rect) : std::nullopt;
        return pronouns ? texts.on_line_of(tag, *pronouns) : std::nullopt;
    }
    // The menu holding the row at `row` is shown in front, past its first
    // frame (when a pop-up measures itself unseen).
    bool menu_shown(const ImVec4& row) const {
        return window_test::front_window_at({(row.x + row.z) / 2, (row.y + row.w) / 2}).starts_with("##Popup");
    }
    bool full_profile_open() const { return app->profile_data().full_profile.has_value(); }
    bool picker_open() const { return (app->profile_data().full_profile_view & 0xFF) != 0 && window_test::area_rect("##own_tag_picker"); }

    // The tag button right of the chip reading `tag` (24-high chip: 9 of
    // margin, then a 6-point gap before the 22 × 20 button); its tooltip shows.
    std::vector<Step> hover_tag_button(std::string tag) {
        return {move_to("the server-tag button",
                        [this, tag]() -> std::optional<SDL_Point> {
                            const auto chip = own_chip(tag);
                            if (!chip) return std::nullopt;
                            const float middle = (chip->y + chip->w) / 2;
                            return SDL_Point{static_cast<int>(chip->z + 9 + 6 + 11), static_cast<int>(middle - 2)};
                        }),
                {"the button's tooltip", [] {}, [this] { return texts.shows("Server tag"); }}};
    }
    std::vector<Step> open_picker(std::string tag) {
        auto steps = hover_tag_button(std::move(tag));
        steps.push_back(click("the tag picker with both servers", [this] {
            return picker_open() && still() && shows_in("##own_tag_picker", "Server Tag") &&
                   shows_in("##own_tag_picker", std::string(kestrava::demo::SECOND_SERVER_NAME)) &&
                   shows_in("##own_tag_picker", "Don't show a tag");
        }));
        return steps;
    }
};



std::optional<Id> my_tag_server(const App& app) {
    return app.store().me ? kestrava::ui::shown_tag_server(*app.store().me) : std::nullopt;
}

// My own full profile's tag button opens the picker (the servers' profiles
// asked for, each once); a server's row shows its tag at once on every copy
// of me and at the service; a press far from the picker closes only the
// picker; "Don't show a tag" clears it; Escape then closes the window.
TEST(ProfileFullWindow, TheOwnFullProfileChoosesAndClearsTheServerTag) {
    const std::string crab(kestrava::demo::SAMPLE_SERVER_TAG), workshop(kestrava::demo::SECOND_SERVER_TAG);
    window_test::walk_in_general<ProfileWalker>("kestrava-profile-own-tag", [&](ProfileWalker& w) {
        const auto full_user_tag = [&w] {
            const auto& full = w.app->profile_data().full_profile;
            return full ? kestrava::ui::shown_tag_server(full->user) : std::nullopt;
        };
        return window_test::steps_of(
            w.open_full_profile("You"),
            w.picture("kestrava-profile-own-full"),
            w.open_picker(crab),
            w.picture("kestrava-profile-own-tag-picker"),
            Step{"both servers' profiles, asked for once", [] {},
                 [&w] {
                     const auto& loaded = w.app->overlays().guild_profiles;
                     return loaded.contains(kCrab) && loaded.contains(kWorkshop);
                 }},
            w.move_to("the workshop's row", w.text_in(std::string(kestrava::demo::SECOND_SERVER_NAME), "##own_tag_picker")),
            w.click("the workshop's tag on me, the picker closed",
                    [&w, workshop, full_user_tag] {
                        return !w.picker_open() && my_tag_server(*w.app) == kWorkshop && full_user_tag() == kWorkshop &&
                               w.still() && w.own_chip(workshop);
                    }),
            Step{"the service asked", [] {},
                 [&w] {
                     const auto* answer = w.app->result("set_server_tag");
                     return answer && answer->has_value();
                 }},
            w.open_picker(workshop),
            w.move_to("the backdrop, far from the picker", [] { return std::optional(SDL_Point{20, 20}); }),
            w.click("the picker closed, the window open", [&w] { return !w.picker_open() && w.still(); }),
            Step{"the window still open", [] {}, [&w] { return w.full_profile_open(); }},
            w.open_picker(workshop),
            w.move_to("\"Don't show a tag\"", w.text_in("Don't show a tag", "##own_tag_picker")),
            w.click("no tag on me",
                    [&w, workshop, full_user_tag] {
                        return !w.picker_open() && !my_tag_server(*w.app) && !full_user_tag() && w.still() &&
                               !w.own_chip(workshop);
                    }),
            w.picture("kestrava-profile-own-no-tag"),
            w.escape("the window closed", [&w] { return !w.full_profile_open(); }));
    });
}

// A friend's full profile: the friend button, between Message and More in the
// row under the names, opens the friend menu under it, clear of More; Escape
// closes the menu alone, and the next Escape the window.
TEST(ProfileFullWindow, EscapeClosesTheFriendMenuAloneThenTheWindow) {
    window_test::walk_in_general<ProfileWalker>("kestrava-full-profile-friend-menu", [&](ProfileWalker& w) {
        const auto friend_button = w.full_profile_square("Message", 1);
        const auto menu_below_the_button = [&w, friend_button] {
            const auto button = friend_button();
            const auto row = w.texts.find("Remove Friend");
            return button && row && row->y > static_cast<float>(button->y) + 16 && w.menu_shown(*row) && w.still();
        };
        return window_test::steps_of(
            w.open_full_profile("Marlow"),
            w.move_to("the friend button", friend_button),
            w.click("the friend menu under the button", menu_below_the_button),
            w.picture("kestrava-full-profile-friend-menu"),
            w.escape("the menu closed, the window open",
                     [&w] { return !w.texts.shows("Remove Friend") && w.full_profile_open() && w.still(); }),
            w.escape("the window closed", [&w] { return !w.full_profile_open(); }));
    });
}

// A friend's full profile: a second click on the friend button closes the
// menu the first opened; the column says since when they are friends once
// the relationship carries that time.
TEST(ProfileFullWindow, TheFriendButtonTogglesItsMenuAndTheColumnSaysSinceWhenTheyAreFriends) {
    window_test::walk_in_general<ProfileWalker>("kestrava-full-profile-friends-since", [&](ProfileWalker& w) {
        const auto friend_button = w.full_profile_square("Message", 1);
        return window_test::steps_of(
            w.open_full_profile("Marlow"),
            Step{"Marlow a friend since 15 September 2023",
                 [&w] {
                     auto relation = w.app->store().relationships.find(Id(1001));
                     ASSERT_NE(relation, w.app->store().relationships.end());
                     relation->second.since = "2023-09-15T12:00:00.000000+00:00";
                 },
                 [] { return true; }},
            Step{"the column's Friends Since", [] {},
                 [&w] { return w.shows_in("##full_profile", "Friends Since") && w.shows_in("##full_profile", "Sep 15, 2023"); }},
            w.move_to("the friend button", friend_button),
            w.click("the friend menu open", [&w] {
                const auto row = w.texts.find("Remove Friend");
                return row && w.menu_shown(*row) && w.still();
            }),
            w.click("the menu closed by the second click, the window open",
                    [&w] { return !w.texts.shows("Remove Friend") && w.full_profile_open() && w.still(); }),
            w.picture("kestrava-full-profile-friends-since"),
            w.escape("the window closed", [&w] { return !w.full_profile_open(); }));
    });
}

// Somebody I am not related to: the row under the names offers Add Friend,
// which asks for the request; once they are a friend it offers Message, which
// leaves the full profile for our direct message.
TEST(ProfileFullWindow, TheRowUnderTheNamesAddsAFriendThenMessagesThem) {
    window_test::walk_in_general<ProfileWalker>("kestrava-full-profile-row", [&](ProfileWalker& w) {
        const Id marlow(1001);
        const auto column = [] { return window_test::area_rect("##full_profile"); };
        return window_test::steps_of(
            w.open_full_profile("Marlow"),
            Step{"Marlow not related to me", [&w, marlow] { w.app->store().relationships.erase(marlow); },
                 [&w, column] { return w.still() && w.texts.shows("Add Friend", column()); }},
            Step{"a square Message left of More", [] {},
                 [&w] { return w.full_profile_square("Add Friend", 1)().has_value(); }},
            w.picture("kestrava-full-profile-row-add-friend"),
            w.move_to("Add Friend", w.text_in("Add Friend", "##full_profile")),
            w.click("Marlow a friend again, the row offering Message",
                    [&w, marlow, column] {
                        const auto relation = w.app->store().relationships.find(marlow);
                        return relation != w.app->store().relationships.end() &&
                               relation->second.type == discord::model::RelationshipType::friend_ &&
                               w.texts.shows("Message", column()) && w.full_profile_open() && w.still();
                    }),
            w.picture("kestrava-full-profile-row-message"),
            w.move_to("Message", w.text_in("Message", "##full_profile")),
            w.click("our direct message, the full profile closed", [&w, marlow] {
                return !w.full_profile_open() && w.app->dm_channel_with(marlow) &&
                       w.app->place().channel == w.app->dm_channel_with(marlow);
            }));
    });
}

// Marlow's Board, where the full profile lands for a profile with games: a
// card per widget under its title; the favourite and the games in rotation
// as rows (the favourite with its comment and tags), the games they like as
// a grid whose covers name their game on hover. Their note stands below
// their connections.
TEST(ProfileFullWindow, TheBoardShowsEachGameCollectionUnderItsTitle) {
    window_test::walk_in_general<ProfileWalker>("kestrava-profile-board", [](ProfileWalker& w) {
        const auto board_shows = [&w](std::string_view text) { return w.shows_in("##full_profile", text); };
        return window_test::steps_of(
            w.open_full_profile("Marlow"),
            Step{"the Board with its three cards and the games' names", [] {},
                 [&w, board_shows] {
                     const auto& full = w.app->profile_data().full_profile;
                     return full && full->section == 3 && w.still() && board_shows("Favorite Game") &&
                            board_shows("Games in Rotation") && board_shows("Games I Like") &&
                            board_shows("Harbour Chess") && board_shows("\u201C Every Sunday with the crew") &&
                            board_shows("Co op") && board_shows("Relaxing") && board_shows("Shell Shock Racing");
                 }},
            w.picture("kestrava-profile-board"),
            w.move_to("the column", [] { return std::optional(SDL_Point{300, 500}); }),
            Step{"the note below the connections", [] {},
                 [&w] {
                     const auto area = window_test::area_rect("##full_profile");
                     const auto heading = area ? w.texts.find("Connections", area) : std::nullopt;
                     const auto account = area ? w.texts.find("marlow-paints", area) : std::nullopt;
                     const auto note = area ? w.texts.find("Note (only visible to you)", area) : std::nullopt;
                     if (heading && account && note) return heading->w < account->y && account->w < note->y;
                     SDL_Event wheel{};  // the column scrolls down a turn each frame until the note shows
                     wheel.type = SDL_MOUSEWHEEL;
                     wheel.wheel.y = -1;
                     SDL_PushEvent(&wheel);
                     return false;
                 }},
            w.move_to("the Board", [] { return std::optional(SDL_Point{830, 500}); }),
            Step{"the grid scrolled into view", [] {},
                 [&w] {
                     const auto title = w.texts.find("Games I Like", window_test::area_rect("##full_profile"));
                     // The covers' bottom (8 and 136 below the title) above the window's.
                     if (title && title->w + 8 + 136 < 740) return w.still();
                     SDL_Event wheel{};  // a turn of the wheel each frame until then
                     wheel.type = SDL_MOUSEWHEEL;
                     wheel.wheel.y = -1;
                     SDL_PushEvent(&wheel);
                     return false;
                 }},
            w.move_to("a cover of the grid",
                      [&w]() -> std::optional<SDL_Point> {
                          const auto title = w.texts.find("Games I Like", window_test::area_rect("##full_profile"));
                          if (!title) return std::nullopt;
                          return SDL_Point{static_cast<int>(title->x + 20), static_cast<int>(title->w + 8 + 40)};
                      }),
            Step{"the cover's tooltip naming its game, faded in", [] {},
                 [&w, shown = 0]() mutable {
                     shown = w.texts.shows("Crabitat Builder") && window_test::area_rect("##Tooltip_00") ? shown + 1 : 0;
                     return shown >= 20 && w.still();
                 }},
            w.picture("kestrava-profile-board-tooltip"));
    });
}

}  // namespace profile_full_walk
