/*
 * Turns counts, seconds, permission bits and widths into the texts and numbers the voice page
 * shows. Nothing here draws or keeps state between calls, so the results depend on the arguments
 * and, for the texts, on the translation in use.
 */
#include "pages/voice_rules.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::pages {

std::string lobby_count_text(std::size_t occupants) {
    if (occupants == 0) return std::string(i18n::tr("No one is in voice right now."));
    return i18n::tr_count("{n} people are in voice", "n", occupants);
}

AvatarRow lobby_avatar_row(std::size_t occupants, float centre_x) {
    AvatarRow row;
    // Zero has to leave here, because shown - 1 below would wrap round to a huge unsigned number.
    if (occupants == 0) return row;
    row.shown = std::min(occupants, kLobbyAvatars);
    row.width = static_cast<float>(row.shown - 1) * 30.0f + 36.0f;
    if (occupants > kLobbyAvatars) {
        row.width += 40.0f;
        row.more = occupants - kLobbyAvatars;
    }
    // The 18 is half an avatar: nine people around 500 give a width of 286 and a first centre at
    // 500 - 143 + 18 = 375.
    row.first_centre_x = centre_x - row.width / 2.0f + 18.0f;
    return row;
}

std::string call_elapsed_text(std::int64_t seconds) {
    const std::int64_t s = std::max<std::int64_t>(seconds, 0);
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

std::string connecting_text(std::string_view state_word) {
    if (state_word == "securing") return std::string(i18n::tr("Securing\u2026"));
    if (state_word == "discovering") return std::string(i18n::tr("Connecting (network)\u2026"));
    return std::string(i18n::tr("Connecting\u2026"));
}

bool side_chat_can_send(std::uint8_t channel_type, bool in_guild, std::optional<std::uint64_t> channel_permissions) {
    // Permissions not known yet count as allowed, so the composer is not held back while they are
    // missing.
    if (!in_guild || !channel_permissions) return true;
    const bool thread = channel_type == 10 || channel_type == 11 || channel_type == 12 || channel_type == 19;
    // The 1 is made 64 bits wide first, since shifting a 32-bit int by 38 is undefined.
    const std::uint64_t needed = thread ? std::uint64_t{1} << 38 : std::uint64_t{0x800};
    return (*channel_permissions & needed) != 0;
}

float voice_chat_width(float page_width, bool open) {
    return open ? std::clamp(0.34f * page_width, 300.0f, 420.0f) : 0.0f;
}

}  // namespace kestrava::pages
