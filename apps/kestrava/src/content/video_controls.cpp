/*
 * Computes the geometry of the inline video tile and its overlay from plain numbers, without
 * keeping state or drawing. A caller takes the track's edges from control_bar, and seek_fraction
 * turns a pointer position between those same edges into a fraction. Unknown or unusable sizes and
 * durations give a fixed fallback instead of a division by zero.
 */
#include "content/video_controls.hpp"

#include <algorithm>
#include <cmath>

#include "content/embed_card.hpp"

namespace kestrava::content {
namespace {

constexpr float kTimeStart = 44;      // after the play button
constexpr float kRightButtons = 64;   // mute and full-window buttons
constexpr float kTimeGap = 4;
// Where the track's start is counted from when the time text is left out.
constexpr float kNoTimeStart = 32;
constexpr float kTrackInset = 7;
constexpr float kMinTrack = 24;

}  // namespace

// Lays the bar out from both ends: the time text is kept only if it ends before the right-hand
// buttons, and the track takes what remains. On a narrow tile track_right can lie left of
// track_left, so the edges mean something only while show_track is true.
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
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // durations.
    if (!duration || !(*duration > 0)) return 0;
    return static_cast<float>(std::clamp(position / *duration, 0.0, 1.0));
}

float seek_fraction(float x, float track_left, float track_right) {
    const float width = track_right - track_left;
    // Also covers a bar too narrow for a track: a tile from 0 to 100 gives edges 39 and 29, a
    // width of -10.
    if (!(width > 0)) return 0;
    return std::clamp((x - track_left) / width, 0.0f, 1.0f);
}

std::string duration_text(std::optional<double> duration) { return duration ? video_time(*duration) : "-:--"; }

FittedFrame fit_frame(float left, float top, float right, float bottom, float frame_width, float frame_height) {
    if (!(frame_width > 0) || !(frame_height > 0)) return {left, top, right, bottom};
    const float width = right - left, height = bottom - top;
    // The smaller ratio keeps the whole picture inside the tile: 400 by 100 in a tile of 200 by
    // 300 gives min(0.5, 3) = 0.5, so 200 by 50.
    const float scale = std::min(width / frame_width, height / frame_height);
    const float w = frame_width * scale, h = frame_height * scale;
    const float x = left + (width - w) / 2, y = top + (height - h) / 2;
    return {x, y, x + w, y + h};
}

float pill_width(bool play, bool open) { return 24.0f + (play ? 24.0f : 0.0f) + (open ? 24.0f : 0.0f) + (play && open ? 6.0f : 0.0f); }

// Replaces each sharp corner with an arc that touches both of its edges. The corners are taken in
// turn and each arc runs from the edge before to the edge after, so the points form one outline in
// order.
std::vector<std::array<float, 2>> play_icon_points(std::array<float, 2> centre, float size) {
    const float k = size / 24.0f;
    const float radius = 1.75f * k;
    const std::array<std::array<float, 2>, 3> corners{
        {{centre[0] - 6 * k, centre[1] - 9 * k}, {centre[0] - 6 * k, centre[1] + 9 * k}, {centre[0] + 9 * k, centre[1]}}};
    std::vector<std::array<float, 2>> points;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto& p = corners[i];
        const auto& before = corners[(i + 2) % 3];
        const auto& after = corners[(i + 1) % 3];
        // Unit directions from the corner along its two edges.
        const auto unit = [&](const std::array<float, 2>& to) {
            const float dx = to[0] - p[0], dy = to[1] - p[1], length = std::hypot(dx, dy);
            return std::array<float, 2>{dx / length, dy / length};
        };
        const auto a = unit(before), b = unit(after);
        // Half the angle between the edges. Rounding can push the dot product of two unit vectors
        // just past 1, where acos gives NaN, hence the clamp.
        const float half = std::acos(std::clamp(a[0] * b[0] + a[1] * b[1], -1.0f, 1.0f)) / 2;
        // The arc's centre lies on the bisector, `radius` from both edges.
        const std::array<float, 2> bisector{(a[0] + b[0]) / (2 * std::cos(half)), (a[1] + b[1]) / (2 * std::cos(half))};
        const float reach = radius / std::sin(half);
        const std::array<float, 2> c{p[0] + bisector[0] * reach, p[1] + bisector[1] * reach};
        const float tangent = radius / std::tan(half);
        const std::array<float, 2> from{p[0] + a[0] * tangent, p[1] + a[1] * tangent};
        const std::array<float, 2> to{p[0] + b[0] * tangent, p[1] + b[1] * tangent};
        float start = std::atan2(from[1] - c[1], from[0] - c[0]);
        float end = std::atan2(to[1] - c[1], to[0] - c[0]);
        // The short way round the corner.
        constexpr float kPi = 3.14159265358979f;
        // At the two left corners one arc end points straight left, where atan2 jumps between pi
        // and -pi. Without this step the arc could run about 239 degrees round the outside instead
        // of 121.
        if (end - start > kPi) end -= 2 * kPi;
        if (start - end > kPi) end += 2 * kPi;
        for (int step = 0; step < 5; ++step) {
            const float angle = start + (end - start) * static_cast<float>(step) / 4.0f;
            points.push_back({c[0] + radius * std::cos(angle), c[1] + radius * std::sin(angle)});
        }
    }
    return points;
}

}  // namespace kestrava::content
