#include "content/video_controls.hpp"

#include <algorithm>

#include "content/embed_card.hpp"

namespace kestrava::content {
namespace {

constexpr float kTimeStart = 44;      // after the play button
constexpr float kRightButtons = 64;   // mute and full-window buttons
constexpr float kTimeGap = 4;
constexpr float kNoTimeStart = 32;
constexpr float kTrackInset = 7;
constexpr float kMinTrack = 24;

}  // namespace

ControlBar control_bar(float left, float right, float time_width) {
    ControlBar bar;
    const float time_end = left + kTimeStart + time_width + kTimeGap;
    bar.show_time = time_end <= right - kRightButtons;
    bar.time_left = left + kTimeStart;
    const float start = bar.show_time ? time_end : left + kNoTimeStart;
    bar.track_left = start + kTrackInset;
    bar.track_right = right - kRightButtons - kTrackInset;
    bar.show_track = bar.track_right - bar.track_left > kMinTrack;
    return bar;
}

float played_fraction(double position, std::optional<double> duration) {
    if (!duration || !(*duration > 0)) return 0;
    return static_cast<float>(std::clamp(position / *duration, 0.0, 1.0));
}

float seek_fraction(float x, float track_left, float track_right) {
    const float width = track_right - track_left;
    if (!(width > 0)) return 0;
    return std::clamp((x - track_left) / width, 0.0f, 1.0f);
}

std::string duration_text(std::optional<double> duration) { return duration ? video_time(*duration) : "-:--"; }

}  // namespace kestrava::content
