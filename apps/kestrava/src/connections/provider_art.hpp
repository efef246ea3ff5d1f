#pragma once
// The providers' pictures, generated at build time from Debian's fonts
// (tools/provider_art): one single-path 24 × 24 SVG per provider. A glyph has
// no fill of its own, so tinting colours it; a logo carries its colour.

#include <array>
#include <cstdint>
#include <string_view>

namespace kestrava::connections::art {

struct Glyph {
    std::string_view type;
    std::string_view svg;
    std::uint32_t colour = 0;  // 0xRRGGBB, the brand's
};
struct Logo {
    std::string_view type;
    std::string_view svg;
};

extern const std::array<Glyph, 21> GLYPHS;
extern const std::array<Logo, 23> LOGOS;

}  // namespace kestrava::connections::art
