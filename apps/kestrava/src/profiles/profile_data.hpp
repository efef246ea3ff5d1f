#pragma once
// What the application keeps of profiles: the profile map, the full profile
// and the user card that are open. Emptied with the session.

#include <cstdint>
#include <optional>
#include <utility>

#include "discord/model/user.hpp"
#include "profiles/app_infos.hpp"
#include "profiles/profile_map.hpp"
#include "profiles/registry_status.hpp"

namespace kestrava::profiles {

inline constexpr std::uint8_t kDefaultSection = 255;

struct FullProfileState {
    discord::model::User user;
    std::optional<Id> guild;
    std::uint64_t opened_pass = 0;
    std::uint8_t section = kDefaultSection;
};

struct UserCardState {
    std::optional<Id> guild;
    discord::model::User user;
    std::uint8_t sub_state = 2;
    std::uint32_t word = 0;
    float x = 0, y = 0;
    std::uint64_t opened_pass = 0;
};

struct ProfileData {
    ProfileMap map;
    std::optional<FullProfileState> full_profile;
    std::uint32_t full_profile_view = 0;  // low byte: the server-tag picker is open
    std::pair<float, float> tag_picker_anchor{0, 0};  // where that picker stands, on the screen
    std::optional<UserCardState> user_card;
    // The registry's answers: whether a user also uses this program.
    RegistryRecords registry;
    // Applications (games) of activities and game collections.
    AppInfos apps;

    // Opens the user's full profile and answers the key to send, when the
    // pair was neither answered nor asked for yet.
    std::optional<ProfileKey> open_full_profile(const discord::model::User& user, std::optional<Id> guild,
                                                std::uint8_t section, std::uint64_t pass);
    // Opens the user card at (x, y); closes it when it is open for that user.
    void toggle_user_card(const discord::model::User& user, std::optional<Id> guild, float x, float y,
                          std::uint64_t pass);
    void reset() { *this = {}; }
};

}  // namespace kestrava::profiles
