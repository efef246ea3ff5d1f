#pragma once
// The font files embedded in the program (cmake/EmbedFiles.cmake).

#include <span>

namespace ondrel::text::builtin_faces {

std::span<const unsigned char> hack();        // "Hack": Hack Regular 3.003
std::span<const unsigned char> ui_face();     // "Ubuntu-Light": Noto Sans Regular
std::span<const unsigned char> emoji_face();  // "NotoEmoji-Regular": Noto Sans Symbols 2
std::span<const unsigned char> icon_face();   // "emoji-icon-font": Noto Sans Symbols

}  // namespace ondrel::text::builtin_faces
