#pragma once
// Streamer mode's cover for invite codes in message text.

#include <string>
#include <string_view>

namespace kestrava::content {

// `text` with the code after every invite-link prefix ("discord.gg/",
// "discord.com/invite/", "discordapp.com/invite/", in any letter case)
// replaced by three bullets.
std::string mask_invite_codes(std::string_view text);

}  // namespace kestrava::content
