#pragma once
// The signed-in window's fixed frame, computed from plain inputs each frame:
// the regions' rectangles, which right panel shows, the rejoin offer, the
// frame lines and the panels' fills.

#include <cstdint>
#include <optional>
#include <variant>

#include "style/theme.hpp"

namespace kestrava::layout {

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool operator==(const Rect&) const = default;
};

inline constexpr float kRailWidth = 72.0f;
inline constexpr float kListMinWidth = 192.0f;
inline constexpr float kListMaxWidth = 360.0f;
inline constexpr float kRightPanelWidth = 420.0f;
inline constexpr float kRejoinHeight = 37.0f;
inline constexpr float kUserAreaMargin = 8.0f;
inline constexpr float kUserAreaMinWidth = 200.0f;
inline constexpr float kFrameCornerRadius = 8.0f;

// The channel list's width for the stored rail-plus-list width (kept in
// 264..432 first).
float channel_list_width(float sidebar_width);
// The stored width for a list of `list_width`: rail added, rounded half away from zero.
float sidebar_width_for(float list_width);

struct UserAreaInputs {
    bool in_call = false;
    bool call_timer_shown = false;  // the "CallTimer" plugin is on and the call has connected
    bool spotify_experiment = false;
    bool spotify_track_known = false;
};
float user_area_height(const UserAreaInputs& inputs);
// Bottom-left, spanning the rail and the list (at least 200 wide).
Rect user_area(const Rect& window, float list_right, float height);

struct RejoinInputs {
    std::optional<std::uint64_t> last_call_user;     // who made the saved call
    std::optional<std::uint64_t> last_call_channel;
    std::optional<std::uint64_t> me;
    bool ready = false;           // the account data has arrived
    bool in_call = false;
    bool channel_known = false;   // the saved call's channel is in the store
};
bool show_rejoin_offer(const RejoinInputs& inputs);

// The server page chosen in the channel list, and what is shown now.
struct ServerPageInputs {
    std::optional<std::uint64_t> page_guild;    // none: no page is chosen
    std::optional<std::uint64_t> page_channel;  // the channel current when it opened
    std::optional<std::uint64_t> current_guild;
    std::optional<std::uint64_t> current_channel;
};
// The page belongs to the current server; one opened in a channel applies
// only while that channel is current, any other only while none is.
bool server_page_applies(const ServerPageInputs& inputs);

enum class RightPanel { none, search_results, new_thread };
RightPanel right_panel(bool search_results, std::optional<std::uint64_t> new_thread_channel,
                       std::optional<std::uint64_t> current_channel);

// The regions of one frame inside `window` (below the title bar): the rail
// on the left at full height, the rejoin offer along the top of the rest.
struct Regions {
    Rect rejoin;  // empty without the offer
    Rect rail;
    Rect list;
    Rect right;   // empty without a right panel
    Rect main;
};
Regions regions(const Rect& window, bool rejoin_offer, float list_width, RightPanel right);

// The lines around the list and the main area: two straight lines under the
// rejoin offer, else an outline rounded at its top-left corner only.
struct FrameLines {
    struct Segment {
        float x0, y0, x1, y1;
        bool operator==(const Segment&) const = default;
    };
    struct Outline {
        Rect rect;
        float top_left_radius = kFrameCornerRadius;
        bool operator==(const Outline&) const = default;
    };
    std::variant<std::pair<Segment, Segment>, Outline> shape;
    Rect clip;  // the window down to the user area's top
};
FrameLines frame_lines(const Rect& window, const Rect& list, bool rejoin_offer, float user_area_top);

// Fills of the large panels; a background gradient makes the rail, the list
// and the main area transparent so it shows through.
struct PanelFills {
    style::Colour rail, list, main, right, rejoin, lines;
};
PanelFills panel_fills(const style::Theme& theme);

}  // namespace kestrava::layout
