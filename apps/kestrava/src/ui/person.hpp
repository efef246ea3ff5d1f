#pragma once
// The window-free parts of showing a person and a server: the avatar's
// fallback colour and initial, status colours, and a server's acronym.

#include <cstddef>
#include <string>
#include <string_view>

#include "text_render/paint/mesh.hpp"

namespace kestrava::ui {

// Index 0..5 into the fallback colours: h = h × 31 + byte over the UTF-8 bytes, mod 6.
std::size_t avatar_color_index(std::string_view name);
ondrel::Color32 avatar_fallback_color(std::string_view name);
// The name's first character in upper case as the interface language writes it ("ß" gives "SS").
std::string avatar_initial(std::string_view name);
// A name in lower case as ICU's default locale writes it, to sort and match names by.
std::string lowered_name(std::string_view name);

// The presence colour of an exact lower-case status text; anything else is offline grey.
ondrel::Color32 status_color(std::string_view status);

// First character of every white-space separated word; "?" when there is none.
std::string acronym(std::string_view name);

}  // namespace kestrava::ui
