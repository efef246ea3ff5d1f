#pragma once
// The faces embedded in the program (CMakeLists.txt of this folder). Faces no
// Debian package has are stood in for by packaged faces of the same role:
//   "gg-sans…"           Inter Regular, SemiBold, Medium, Bold, Italic, Bold Italic (fonts-inter)
//   "display"            Noto Sans Display Bold, for Space Grotesk Bold (fonts-noto-core)
//   "ginto-700/700i/900i" Inter Display ExtraBold, ExtraBold Italic, Black Italic, for the brand face
//   "dns-{id}"           display-name styles: Purisa (Sakura), Sawasdee Bold (Jellybean), Waree (Modern),
//                        Noto Serif Display Bold Italic (Medieval), Tlwg Typewriter Bold (8Bit),
//                        Kinnari Bold Italic (Vampyre), Laksaman Bold Italic (Tempo), Umpush Bold
//                        (Monkey Bars), Tlwg Mono Bold (Mainframe), Inter Display Black (Headbang),
//                        Norasi Italic (Journal), Noto Sans Display Bold Italic (Pricedown)

#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrava::style::embedded {

std::span<const unsigned char> inter_regular();
std::span<const unsigned char> inter_semibold();
std::span<const unsigned char> inter_medium();
std::span<const unsigned char> inter_bold();
std::span<const unsigned char> inter_italic();
std::span<const unsigned char> inter_bold_italic();
std::span<const unsigned char> display();
std::span<const unsigned char> brand_bold();
std::span<const unsigned char> brand_bold_italic();
std::span<const unsigned char> brand_black_italic();
std::span<const unsigned char> name_sakura();
std::span<const unsigned char> name_jellybean();
std::span<const unsigned char> name_modern();
std::span<const unsigned char> name_medieval();
std::span<const unsigned char> name_8bit();
std::span<const unsigned char> name_vampyre();
std::span<const unsigned char> name_tempo();
std::span<const unsigned char> name_monkey_bars();
std::span<const unsigned char> name_mainframe();
std::span<const unsigned char> name_headbang();
std::span<const unsigned char> name_journal();
std::span<const unsigned char> name_pricedown();

// The icon font generated from Material Icons (tools/icon_font).
std::span<const unsigned char> icon_font();
// The icon faces in the order the "icons" family consults them.
std::vector<std::pair<std::string_view, std::span<const unsigned char>>> icon_faces();

}  // namespace kestrava::style::embedded
