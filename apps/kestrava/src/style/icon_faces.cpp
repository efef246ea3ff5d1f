#include "style/builtin_fonts.hpp"

namespace kestrava::style::embedded {

// One generated face holds every icon the widgets draw, so no fallback face is needed.
std::vector<std::pair<std::string_view, std::span<const unsigned char>>> icon_faces() {
    return {{"discord-icons", icon_font()}};
}

}  // namespace kestrava::style::embedded
