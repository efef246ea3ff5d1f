#pragma once
// What a session token says about itself: whose it is, and the tag by which
// logs name it without showing it.

#include <optional>
#include <string>
#include <string_view>

#include "discord/model/id.hpp"

namespace kestrava::accounts {

// The user id encoded in the token's first dot-separated segment (base64 of
// the decimal id, either alphabet, padding optional); none when it holds none.
std::optional<discord::model::Id> user_id_from_token(std::string_view token);

// First 4 bytes of the token's SHA-256 as 8 lower-case hexadecimal digits.
std::string token_tag(std::string_view token);

}  // namespace kestrava::accounts
