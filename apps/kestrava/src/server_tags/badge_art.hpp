#pragma once
// The 41 badge designs of a server tag, by badge number: 16×16 pixel art in
// runs ("11.5c10.": eleven clear cells, five of colour 3, ten clear) over a
// palette whose entries are fixed colours ("000000"), colours derived from
// the server's primary or secondary colour ("p:L:t:fallback") or mixes of two
// earlier entries ("m:i:j:t").

#include <array>
#include <cstdint>
#include <string_view>

namespace kestrava::server_tags {

struct TagBadgeArt {
    std::string_view name;
    std::string_view palette;
    std::string_view pixels;
    std::uint8_t colours;  // 1: primary only, 2: primary and secondary
};

inline constexpr std::uint8_t kLastBadge = 40;
extern const std::array<TagBadgeArt, 41> kTagBadges;

}  // namespace kestrava::server_tags
