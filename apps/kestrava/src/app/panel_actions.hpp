#pragma once
// What panels ask of the shell beyond keyed requests: reaction uses, quick
// reactions, direct-message nonces.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/id.hpp"

namespace discord::settings_proto {
struct Frecency;
}

namespace kestrava::app {

// The emoji tables' name of a Unicode emoji given without skin-tone
// modifiers; none for one the tables do not know.
using EmojiNames = std::function<std::optional<std::string>(std::string_view emoji)>;

// The frecency key of a reaction: a custom emoji's decimal id; else the
// Unicode emoji's name, with "_tone" and the digit for a skin tone; none
// without either or for an emoji the tables do not know.
std::optional<std::string> reaction_use_key(std::optional<discord::model::Id> custom_id,
                                            std::optional<std::string_view> name, const EmojiNames& names);

// Up to `n` quick reactions: the synced ranking when it gives `n`, else the
// local recent list's first `n` (never a mix).
std::vector<std::string> quick_reactions(const discord::settings_proto::Frecency* synced, std::uint64_t now_ms,
                                         std::span<const std::string> recent, std::size_t n);

// A direct message's nonce: the service's milliseconds above the low 12
// bits of the recipient's id.
std::string direct_message_nonce(std::chrono::system_clock::time_point now, discord::model::Id recipient);

}  // namespace kestrava::app
