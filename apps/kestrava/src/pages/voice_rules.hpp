#pragma once
// The voice channel view's numbers and texts: the lobby's count line and
// avatar row, the call time in the header, the connection state words and the
// side chat's width.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrava::pages {

inline constexpr std::uint64_t kCreateInstantInvite = 0x1;
inline constexpr std::size_t kLobbyAvatars = 8;

// "No one is in voice right now.", "1 person is in voice", "{n} people are in voice".
std::string lobby_count_text(std::size_t occupants);

struct AvatarRow {
    std::size_t shown = 0;
    float width = 0;
    float first_centre_x = 0;
    std::optional<std::size_t> more;  // the "+n" after the eighth avatar
};
AvatarRow lobby_avatar_row(std::size_t occupants, float centre_x);

// "59:59" below an hour, "1:00:00" from then on; negative counts as zero.
std::string call_elapsed_text(std::int64_t seconds);
// The engine's state word while the call has not connected yet.
std::string connecting_text(std::string_view state_word);

// Whether the side chat has a composer: unless the channel is a server's
// whose permissions for me are known and lack the send bit (threads have
// their own).
bool side_chat_can_send(std::uint8_t channel_type, bool in_guild, std::optional<std::uint64_t> channel_permissions);

// 0.34 of the page's width within [300, 420] while the chat is open, else 0.
float voice_chat_width(float page_width, bool open);

}  // namespace kestrava::pages
