#pragma once
// The full profile window's cards: a person's (the profile card's column,
// connections, and the tabs beside them) and an application's (banner,
// avatar, Add App, Bio and Mutual Servers). They report what was asked; the
// shell acts after the frame.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "discord/model/connected_account.hpp"
#include "discord/model/profile.hpp"
#include "profile_hosts/game_collection.hpp"
#include "profile_hosts/popout.hpp"
#include "profile_hosts/recent_activity.hpp"
#include "profiles/full_profile.hpp"
#include "profiles/recent_entries.hpp"

namespace kestrava::profile_hosts {

// A mutual friend's row.
struct FriendRow {
    discord::model::User user;
    std::string status = "offline";
    style::Colour ring;  // behind the status dot
    std::optional<std::string> status_emoji;
    std::string status_text;
};

// A mutual server's row, of a server the store knows.
struct ServerRow {
    discord::model::Id id;
    std::string name;
    std::optional<std::string> nick;
    std::optional<std::string> icon;  // its address, when it has one
    std::string acronym;
};

// A role of the application's member record, highest first.
struct RoleRow {
    std::string name;
    std::uint32_t color = 0;  // 0xRRGGBB, 0: none
};

// What the tabs show; gathered by the shell each frame.
struct TabData {
    std::span<const ui::profile::TabEntry> tabs;
    std::span<const ActivityView> activities;
    std::span<const ui::profile::RecentEntry> recent;
    std::optional<std::string> track_menu_link = std::nullopt;  // the track whose "Play on Spotify" menu is open
    std::span<const FriendRow> friends;
    std::span<const ServerRow> servers;
    std::span<const CollectionCard> collections;  // the Board's cards
    std::uint64_t now_ms = 0;
    std::string_view name;  // the user's name as shown
    bool own = false;
    bool listening_along = false;
};

struct FullProfileOutcome {
    bool close = false;
    bool add_app = false;
    bool message = false;
    std::optional<discord::model::Id> go_to_server;
    std::optional<discord::model::User> open_profile;
    std::optional<std::string> open_image;  // the avatar, large
    std::optional<std::string> open_link;   // through the link guard
    std::optional<TrackMenuAsk> track_menu = std::nullopt;  // a track's "More": the "Play on Spotify" menu
    bool add_connection = false;
    bool listen_along = false;
    std::optional<double> repaint_after;
    PopoutOutcome card;  // what the person's column asked for
};

// A person's card: the profile card's column `left_column` wide, its
// connections, and the tabs. `tab` is the kept tab, written back.
struct PersonCardInputs {
    const PopoutInputs& card;
    const TabData& tabs;
    std::span<const discord::model::ConnectedAccount> connections;
    const style::Theme& base;  // the window's theme (the card's is `card.theme`)
    ImVec2 size{0, 0};         // of the card, from the cursor
    float left_column = 400;
    bool fills_width = false, fills_height = false;
    bool hide_personal = false;  // streamer mode hides personal information
    std::optional<std::string_view> locale;  // dates are written for it
};
void person_card(const PersonCardInputs& in, ui::profile::ProfileTab& tab, FullProfileOutcome& out);

struct AppCardInputs {
    const discord::model::User& user;
    ImVec2 size{0, 0};  // of the card, from the cursor
    const discord::model::UserProfile* profile = nullptr;
    const style::Theme& theme;
    const ui::Palette& palette;
    std::string_view name;
    std::string_view status = "offline";
    std::optional<std::uint32_t> banner_colour;  // 0xRRGGBB
    std::optional<std::string_view> bio;
    std::string member_since;  // the dates line
    std::span<const RoleRow> roles;
    std::span<const ServerRow> servers;
    bool themed = false;                   // the profile has theme colours: a 2-point border
    std::optional<CardTheme> card_colours;  // its colours, while profile themes are shown
    // The name a bio mention shows ('u', 'r', 'c' and the id).
    std::function<std::optional<std::string>(char, discord::model::Id)> mention_name;
};
void bot_card(const AppCardInputs& in, ui::profile::ProfileTab& tab, FullProfileOutcome& out);

// The tab strip: titles in bold 14, 24 apart, the shown one underlined.
void tab_bar(std::span<const ui::profile::TabEntry> tabs, ui::profile::ProfileTab& tab, const style::Theme& theme);

// The shown tab's content at the cursor, `width` wide.
void tab_content(const TabData& in, ui::profile::ProfileTab tab, const discord::model::UserProfile* profile,
                 const style::Theme& theme, float width, FullProfileOutcome& out);

// The mutual servers, one row each; the clicked server, if any.
std::optional<discord::model::Id> mutual_server_list(std::span<const ServerRow> servers, const style::Theme& theme);

}  // namespace kestrava::profile_hosts
