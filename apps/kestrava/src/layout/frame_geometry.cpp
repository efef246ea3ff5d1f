/*
 * Turns plain inputs into the rectangles, lines and fills of one frame, keeping no state between
 * calls. The results feed each other: channel_list_width gives the width regions needs, the list
 * rectangle from regions goes into user_area and frame_lines, and the top of the user area ends
 * the clip of the lines.
 */
#include "layout/frame_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace kestrava::layout {

// Clamps before taking off the rail: 300 gives 228, while 100 is raised to 264 and gives 192.
float channel_list_width(float sidebar_width) {
    return std::clamp(sidebar_width, kRailWidth + kListMinWidth, kRailWidth + kListMaxWidth) - kRailWidth;
}

float sidebar_width_for(float list_width) { return std::round(list_width + kRailWidth); }

float user_area_height(const UserAreaInputs& in) {
    float height = 58.0f;
    // A call replaces the base height, whereas the Spotify part is added to either: a call without
    // the timer and with a known track gives 159 + 112 = 271.
    if (in.in_call)
        height = in.call_timer_shown ? 175.0f : 159.0f;
    if (in.spotify_experiment) height += in.spotify_track_known ? 112.0f : 56.0f;
    return height;
}

Rect user_area(const Rect& window, float list_right, float height) {
    const float x0 = window.x0 + kUserAreaMargin;
    // With the window at 0 and the list ending at 312, the area is 296 wide, from 8 to 304.
    const float width = std::max(list_right - window.x0 - 2 * kUserAreaMargin, kUserAreaMinWidth);
    const float y1 = window.y1 - kUserAreaMargin;
    return {x0, y1 - height, x0 + width, y1};
}

bool show_rejoin_offer(const RejoinInputs& in) {
    // The presence checks come first because the comparison dereferences both user ids.
    return in.last_call_user && in.last_call_channel && in.me && *in.me == *in.last_call_user && in.ready &&
           !in.in_call && in.channel_known;
}

bool server_page_applies(const ServerPageInputs& in) {
    if (!in.page_guild || !in.current_guild || *in.page_guild != *in.current_guild) return false;
    // With a page channel set, an empty current channel compares unequal, so the page is hidden.
    return in.page_channel ? in.current_channel == in.page_channel : !in.current_channel;
}

RightPanel right_panel(bool search_results, std::optional<std::uint64_t> new_thread_channel,
                       std::optional<std::uint64_t> current_channel) {
    if (search_results) return RightPanel::search_results;
    if (new_thread_channel && current_channel && *new_thread_channel == *current_channel)
        return RightPanel::new_thread;
    return RightPanel::none;
}

Regions regions(const Rect& window, bool rejoin_offer, float list_width, RightPanel right) {
    // The rail takes the full height; the offer runs along the top of the rest.
    Regions out;
    out.rail = {window.x0, window.y0, window.x0 + kRailWidth, window.y1};
    float top = window.y0;
    if (rejoin_offer) {
        out.rejoin = {out.rail.x1, top, window.x1, top + kRejoinHeight};
        top = out.rejoin.y1;
    }
    out.list = {out.rail.x1, top, out.rail.x1 + list_width, window.y1};
    float main_right = window.x1;
    if (right != RightPanel::none) {
        // The panel never covers the list: with the list ending at 312 and the window at 700, it
        // starts at 312 instead of 280, and the main area shrinks to zero width.
        out.right = {std::max(out.list.x1, window.x1 - kRightPanelWidth), top, window.x1, window.y1};
        main_right = out.right.x0;
    }
    out.main = {out.list.x1, top, std::max(out.list.x1, main_right), window.y1};
    return out;
}

FrameLines frame_lines(const Rect& window, const Rect& list, bool rejoin_offer, float user_area_top) {
    FrameLines lines;
    lines.clip = {window.x0, window.y0, window.x1, user_area_top};
    if (rejoin_offer) {
        // Half a unit in from the list's edge puts the line on a pixel centre.
        const float x = list.x0 + 0.5f;
        const float y = list.y0 + 0.5f;
        lines.shape = std::pair{FrameLines::Segment{x, list.y0, x, window.y1 + 2},
                                FrameLines::Segment{list.x0, y, list.x1, y}};
    } else {
        // The right and bottom edges lie 2 beyond the window, outside the clip, so only the left
        // and top edges show.
        lines.shape = FrameLines::Outline{.rect = {list.x0, list.y0, window.x1 + 2, window.y1 + 2}};
    }
    return lines;
}

PanelFills panel_fills(const style::Theme& theme) {
    const style::Colour clear = style::Colour::transparent();
    const bool through = theme.gradient.has_value();
    // The right panel and the rejoin offer keep their own fill even over a gradient.
    return {.rail = through ? clear : theme.bg_tertiary,
            .list = through ? clear : theme.bg_secondary,
            .main = through ? clear : theme.bg_primary,
            .right = theme.bg_primary,
            .rejoin = theme.notice_bg,
            .lines = theme.border};
}

}  // namespace kestrava::layout
