#pragma once
// The fixed colours of the home view's pages (they do not follow the theme).

#include "ui/colors.hpp"

namespace kestrava::home {

inline constexpr ui::Color32 kAccentOrange = ui::Color32::from_rgb(0xC4, 0x51, 0x1F);
inline constexpr ui::Color32 kAccentOrangeHover = ui::Color32::from_rgb(0xA9, 0x45, 0x19);
inline constexpr ui::Color32 kWhite = ui::Color32::from_rgb(255, 255, 255);

}  // namespace kestrava::home
