#pragma once
// What a person is doing, as every list of users shows it: the first distinct
// activity's glyph and text with the count of further ones, and the custom
// status; one activity's second-line text; and a user's avatar address.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "discord/model/activity.hpp"
#include "discord/model/user.hpp"

namespace kestrava::ui {

struct PresenceLine {
    std::string icon;                          // one icon-font glyph, or empty
    std::optional<std::string> activity_text;  // the first shown activity's text
    std::optional<std::string> emoji_image;    // the custom status emoji's image
    std::optional<std::string> custom_text;    // trimmed; empty with an emoji alone
    std::size_t more = 0;                      // further distinct activities
};

// Activities in the order the service sent them; none when nothing would show.
std::optional<PresenceLine> presence_line(std::span<const discord::model::Activity> activities);

// The activities that count as distinct, in order: no custom statuses or
// types 6 and up, no second copy of a game by application id or name.
std::vector<const discord::model::Activity*> distinct_activities(std::span<const discord::model::Activity> activities);

// The state (even when empty), else the details, else the name; Spotify's
// artist lists read with commas.
std::string activity_subtitle(const discord::model::Activity& activity);

// The avatar's address at `size`: its ".gif" form when the hash is an
// animated one ("a_…"), else `avatar_or_default`.
std::string animated_avatar_address(const discord::model::User& user, std::uint32_t size);
// The animated avatar only when wanted and the hash is an animated one.
std::string user_avatar_uri(const discord::model::User& user, std::uint32_t size, bool animate);

}  // namespace kestrava::ui
