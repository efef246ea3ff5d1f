/*
 * Holds the player's icons as SVG markup in compile-time string views, which the panel hands to
 * its icon painter together with a name, a colour and a size. Neighbouring raw strings join into
 * one document with nothing between them, so a tag may not be split across two pieces without its
 * own spaces.
 */
#pragma once
// The player's icons, our own simple drawings on 24 × 24 view boxes in
// currentColor.

#include <string_view>

namespace kestrava::spotify {

// A round badge with three arcs: "music from Spotify".
inline constexpr std::string_view kLogoSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="12" r="11" fill="currentColor"/>)"
    R"(<g fill="none" stroke="#000" stroke-opacity="0.75" stroke-linecap="round"><path d="M6 9.2c4-1.3 8.6-1 12 1" stroke-width="2"/>)"
    R"(<path d="M6.8 12.6c3.3-1 7-.7 9.8.9" stroke-width="1.7"/><path d="M7.6 15.8c2.6-.7 5.4-.5 7.6.7" stroke-width="1.4"/></g></svg>)";
// The text lines stop short at the lower right to leave room for a note; its head is centred at
// 17.5 with radius 1.5, so it just touches the stem at x = 19.
inline constexpr std::string_view kListSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round">)"
    R"(<path d="M4 6h12M4 12h12M4 18h8"/><path d="M19 14v6" /><circle cx="17.5" cy="20" r="1.5" fill="currentColor"/></svg>)";
// The rising strand is drawn in two parts, broken between about (10.7, 13.6) and (13.3, 10.4), so
// it seems to pass under the falling one.
inline constexpr std::string_view kShuffleSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M3 7h3.5c4 0 7 10 11 10H21"/><path d="M3 17h3.5c1.6 0 3-1.6 4.2-3.4M13.3 10.4C14.5 8.6 15.9 7 17.5 7H21"/>)"
    R"(<path d="M18.5 4.5 21 7l-2.5 2.5M18.5 14.5 21 17l-2.5 2.5"/></svg>)";
// Mirror image of kNextSvg: the bar at x = 5, 2.5 wide, becomes 24 - 5 - 2.5 = 16.5 there. Change
// both together.
inline constexpr std::string_view kPrevSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="currentColor"><rect x="5" y="5" width="2.5" height="14" rx="1"/>)"
    R"(<path d="M19 5.8v12.4a.8.8 0 0 1-1.2.7L9 12.7a.8.8 0 0 1 0-1.4l8.8-6.2a.8.8 0 0 1 1.2.7z"/></svg>)";
inline constexpr std::string_view kNextSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="currentColor"><rect x="16.5" y="5" width="2.5" height="14" rx="1"/>)"
    R"(<path d="M5 5.8v12.4a.8.8 0 0 0 1.2.7L15 12.7a.8.8 0 0 0 0-1.4L6.2 5.1A.8.8 0 0 0 5 5.8z"/></svg>)";
// Reaches from x = 7 to about 21, so the triangle's weight, a third of the way in, lies near the
// middle of the box.
inline constexpr std::string_view kPlaySvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="currentColor"><path d="M7 4.5v15a1 1 0 0 0 1.5.9l12-7.5a1 1 0 0 0 0-1.8l-12-7.5A1 1 0 0 0 7 4.5z"/></svg>)";
inline constexpr std::string_view kPauseSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="currentColor"><rect x="5.5" y="4" width="4.5" height="16" rx="1.2"/><rect x="14" y="4" width="4.5" height="16" rx="1.2"/></svg>)";
// The lower half is the upper one turned by 180 degrees about (12, 12). The "1" for a single song
// is painted by the panel.
inline constexpr std::string_view kRepeatSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M4 11V9a3 3 0 0 1 3-3h13"/><path d="M17 3l3 3-3 3"/><path d="M20 13v2a3 3 0 0 1-3 3H4"/><path d="M7 21l-3-3 3-3"/></svg>)";

}  // namespace kestrava::spotify
