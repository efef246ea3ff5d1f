#include "style/builtin_fonts.hpp"

namespace kestrava::style::embedded {

// The icon fonts are not generated yet: the "icons" family is the proportional one.
std::vector<std::pair<std::string_view, std::span<const unsigned char>>> icon_faces() { return {}; }

}  // namespace kestrava::style::embedded
