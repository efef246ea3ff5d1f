#include "profiles/profile_data.hpp"

#include <utility>

namespace kestrava::profiles {

std::optional<ProfileKey> ProfileData::open_full_profile(const discord::model::User& user, std::optional<Id> guild,
                                                         std::uint8_t section, std::uint64_t pass) {
    const ProfileKey key{user.id, guild};
    const bool send = map.claim(key);
    full_profile_view = 0;
    full_profile = FullProfileState{.user = user, .guild = guild, .opened_pass = pass, .section = section};
    return send ? std::optional(key) : std::nullopt;
}

void ProfileData::toggle_user_card(const discord::model::User& user, std::optional<Id> guild, float x, float y,
                                   std::uint64_t pass) {
    const auto old = std::exchange(user_card, std::nullopt);
    if (old && old->user.id == user.id) return;
    user_card = UserCardState{.guild = guild, .user = user, .sub_state = 2, .word = 0, .x = x, .y = y, .opened_pass = pass};
}

}  // namespace kestrava::profiles
