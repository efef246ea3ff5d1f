#pragma once
// The profile card's measures that do not need a font: the status bubble's
// size and the banner colour.

#include <cstdint>
#include <optional>
#include <string_view>

#include "discord/model/profile.hpp"

namespace kestrava::ui::profile {

struct BubbleSize {
    float emoji_slot = 0;   // E: room for the emoji left of the text
    float text_height = 0;  // T
    float width = 0;
    float height = 0;
};

// The narrowest bubble; a card too narrow for it still gets it.
inline constexpr float kBubbleMinWidth = 42.0f;

// The wrap width of the status text in a bubble at most `widest` wide.
float bubble_wrap_width(float widest, bool has_emoji, bool has_text);
// The bubble around `rows` laid-out rows of text `text_width` wide.
BubbleSize bubble_size(int rows, float text_width, bool has_emoji, bool has_text, float widest);

// The bio a card shows: the server profile's, the user profile's, else the
// profile's user record's, the first not blank; none without one.
std::optional<std::string_view> profile_bio(const discord::model::UserProfile& profile);

// The pronouns a card shows: the server profile's, else the user profile's,
// the first not blank; none without them.
std::optional<std::string_view> profile_pronouns(const discord::model::UserProfile& profile);

// A bio `content_height` high in the card: the height it keeps (clipped at
// 54) and whether "View Full Bio" follows.
struct BioClip {
    float shown = 0;
    bool view_full = false;
};
BioClip bio_clip(float content_height);

// The banner's colour (0xRRGGBB): the server or user accent colour, the
// primary theme colour when themed, the avatar's colour, else #1E1F22.
std::uint32_t banner_colour(const discord::model::UserProfile* profile, bool themed,
                            std::optional<std::uint32_t> avatar_colour);

}  // namespace kestrava::ui::profile
