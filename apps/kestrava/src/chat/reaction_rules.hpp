#pragma once
// The reactions under a message apart from drawing: a reaction's label and
// image address, the reactor requests' keys and paths, the hover card's
// sentence, the names read from a reactors answer, and the reactions
// window's size and selection.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/fwd.hpp>

#include "discord/model/attachment.hpp"
#include "discord/model/id.hpp"
#include "store/store.hpp"

namespace kestrava::chat {

using discord::model::Id;
using discord::model::Reaction;
using discord::model::ReactionEmoji;

// The reactors asked for by a pill's hover card, and by the window.
inline constexpr std::uint32_t kCardReactors = 3;
inline constexpr std::uint32_t kWindowReactors = 100;

// ":name:" for a custom emoji, ":shortcode:" for a known Unicode one, else the emoji itself.
std::string emoji_label(const ReactionEmoji& emoji);
// The image address at `size` (custom emoji), the emoji image (Unicode), or none.
std::optional<std::string> emoji_image_url(const ReactionEmoji& emoji, std::uint32_t size);

// Whether two emoji are the same reaction: custom by id, Unicode by name.
bool same_reaction_emoji(const ReactionEmoji& a, const ReactionEmoji& b);

// The request of the reactors of one reaction, at most `limit` users.
struct ReactorsRequest {
    std::string key;
    std::string path;
};
// The hover card's ("rx:") and the window's ("rxl:") forms; the count is part
// of the key so that a changed count asks again.
ReactorsRequest card_reactors_request(Id channel_id, Id message_id, const Reaction& reaction);
ReactorsRequest window_reactors_request(Id channel_id, Id message_id, const Reaction& reaction);

// The names of a reactors answer: member nick in `guild`, else global name,
// else user name; users without any are left out.
std::vector<std::string> reactor_names(const boost::json::value& users, const Store& store, std::optional<Id> guild);

// A reactor's name in the reactions window: the nickname here (a member's in
// a server, a friend's in a direct message), else the global name when not
// empty, else the user name.
std::string reactor_display_name(const Store& store, std::optional<Id> guild, Id channel, const discord::model::User& user);

// "A, B and C reacted with :x:", "A, B, C and 4 others reacted with :x:", or the
// label alone without names.
std::string reactors_sentence(const std::vector<std::string>& names, std::uint32_t count, std::string_view label);

// The reactions window's size on a screen: 480 × 440, each side at most the
// screen's less 32.
struct WindowSize {
    float width = 0;
    float height = 0;
    bool operator==(const WindowSize&) const = default;
};
WindowSize reactions_window_size(float screen_width, float screen_height);
// The index of the reaction matching `emoji`, 0 when none does.
std::size_t reaction_index(const std::vector<Reaction>& reactions, const ReactionEmoji& emoji);

}  // namespace kestrava::chat
