#pragma once
// The inline video tile's control bar: where the time text and the seek bar
// go on a tile of a given width, and the fractions the bar shows and sends.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text_render/paint/image.hpp"

namespace kestrava::content {

// What the tile reads of the one inline player (the media subsystem's).
struct PlayerStatus {
    std::string url;
    std::optional<double> duration;  // seconds
    double position = 0;
    bool loading = false;
    bool playing = false;
    std::optional<std::string> error;
    bool muted = false;
    bool full_window = false;
    // The current picture (premultiplied RGBA) and its running number; none before the first.
    std::shared_ptr<const ondrel::image::ColorImage> frame;
    std::uint64_t frame_serial = 0;
};

// Where a frame of `frame` pixels goes in a tile: scaled to fit, centred.
struct FittedFrame {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const FittedFrame&) const = default;
};
FittedFrame fit_frame(float left, float top, float right, float bottom, float frame_width, float frame_height);

inline constexpr float kControlBarHeight = 32;

struct ControlBar {
    bool show_time = false;
    float time_left = 0;
    float track_left = 0;
    float track_right = 0;
    bool show_track = false;
};

// The bar of a tile from `left` to `right` whose time text is `time_width` wide.
ControlBar control_bar(float left, float right, float time_width);
// The played part: position / duration within 0..1, 0 without a known duration.
float played_fraction(double position, std::optional<double> duration);
// The fraction of the track at pointer x, within 0..1.
float seek_fraction(float x, float track_left, float track_right);
// "position / duration" pieces: the duration reads "-:--" when unknown.
std::string duration_text(std::optional<double> duration);

// The Play / Open in Browser pill: 24 wide, 24 more for each button and 6 between two.
float pill_width(bool play, bool open);
struct OverlayClicks {
    bool play = false;
    bool open = false;
};

// The play triangle of `size` (24 at every use) around `centre`, its corners
// rounded with 5 points each: 15 points in all.
std::vector<std::array<float, 2>> play_icon_points(std::array<float, 2> centre, float size);

}  // namespace kestrava::content
