#pragma once
// The profile card's sections: the badge row, the mutual friends and servers
// row, the activity cards, the game collection row and the role chips. Each
// draws at the layout cursor and reports what was clicked; the card gathers
// the reports into its outcome.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <imgui/imgui.h>

#include "discord/model/activity.hpp"
#include "discord/model/profile.hpp"
#include "profiles/earnable_badge.hpp"
#include "profiles/registry_status.hpp"
#include "style/theme.hpp"

namespace kestrava::profile_hosts {

struct BadgeRowInputs {
    std::span<const discord::model::ProfileBadge> badges;
    // The earnable badges the profile shows, once their list has come: in place of `badges`.
    std::optional<std::span<const EarnableBadge>> earnable;
    profiles::RegistryStatus registry = profiles::RegistryStatus::not_listed;
    std::uint64_t user_since = 0;  // seconds since the epoch, for the program badge
    bool bot = false;
    bool own = false;
    bool themed = false;
    const style::Theme& theme;
};
// What a click on the row asked for: another user's badge its link; one's
// own badge the badges page.
struct BadgeRowClick {
    std::optional<std::string> link;
    bool own_badges = false;
};
BadgeRowClick badge_row(const BadgeRowInputs& in);
// How many badges the row has before the program's own.
std::size_t badge_row_count(const BadgeRowInputs& in);

// A mutual server's face: its icon, else its acronym.
struct ServerFace {
    std::optional<std::string> icon;
    std::string acronym;
};
struct MutualsInputs {
    std::uint64_t friends = 0, servers = 0;
    std::span<const discord::model::User> friend_faces;
    std::span<const ServerFace> server_faces;
    style::Colour ring;
    const style::Theme& theme;
};
// 1 when the friends text was clicked, 2 for the servers.
std::optional<std::uint8_t> mutuals_row(const MutualsInputs& in, float width);

// An activity with the icon of its application, when known.
struct ActivityView {
    discord::model::Activity activity;
    std::optional<std::string> app_icon;
};
struct ActivityInputs {
    const ActivityView& view;
    bool own = false;
    bool listening_along = false;  // with this user
    std::uint64_t now_ms = 0;
    const style::Theme& theme;
};
struct ActivityReport {
    bool listen_along = false;
    std::optional<double> repaint_after;  // seconds: the progress bar's next second
};
ActivityReport activity_card(const ActivityInputs& in, float width);

// A game of the collection row.
struct GameView {
    discord::model::Id id;
    std::optional<std::string> icon;
    std::string name;
};
// "Game Collection" with four tiles at most; true when clicked.
bool game_collection_row(std::span<const GameView> games, bool themed, const style::Theme& theme, float width);

// One role chip (dot, name, icon, remove button); true when its remove button was clicked.
struct RoleChipView {
    discord::model::Id id;
    std::string name;
    std::uint32_t color = 0;
    std::optional<std::string> icon;
    bool removable = false;
};
bool role_chip(const RoleChipView& role, std::uint64_t salt, ImU32 outline, const style::Theme& theme, float available);

// The secondary text colour of a card palette.
style::Colour secondary_text(const style::Theme& theme);

}  // namespace kestrava::profile_hosts
