#pragma once
// Outgoing text: names typed after "#" and "@" become the service's mention
// markup for channels, users, roles and the two group mentions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/channel.hpp"
#include "discord/model/user.hpp"
#include "store/store.hpp"

namespace kestrava::chat {

// A user that may be mentioned in a channel; the nick serves the pop-up.
struct MentionCandidate {
    discord::model::User user;
    std::optional<std::string> nick;
};

// A name typed after the trigger and the markup that replaces both.
struct MentionPair {
    std::string name;
    std::string markup;
};

// The user name, with "#" and the discriminator when it is not all zeros.
std::string display_tag(const discord::model::User& user);

// One pass over `text`: a trigger at the start or after white space, outside
// code, followed by a pair's name (ASCII case folded) that ends the word,
// becomes that pair's markup; the longest name wins, and of equal names the
// later pair.
std::string replace_mentions(std::string_view text, char trigger, const std::vector<MentionPair>& pairs);

// The channels "#" may name from `channel_id`, in the list's order.
std::vector<const discord::model::Channel*> mentionable_channels(const Store& store, discord::model::Id channel_id);
// The users "@" may name from `channel_id`, each once, in discovery order.
std::vector<MentionCandidate> mention_candidates(const Store& store, discord::model::Id channel_id);

// `text` for a message to `channel_id` with its mentions encoded: channels first.
std::string encode_mentions(const Store& store, std::string_view text, discord::model::Id channel_id);

}  // namespace kestrava::chat
