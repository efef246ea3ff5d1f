#pragma once
// The large picture of one watched stream at the top of a call view, and the
// stream textures it keeps current (every watched stream's newest picture and
// the own stream's preview).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "call/video_grid.hpp"
#include "hosts/call_state.hpp"
#include "ui/colors.hpp"

namespace kestrava::call_ui {

// Below this width the viewer has no info panel and small placeholder texts.
inline constexpr float kViewerWideWidth = 320;

struct ViewerLayout {
    Box video{};
    Box rest{};  // left below for the caller's participant strip
};
ViewerLayout viewer_layout(Box area);

// The stream the viewer shows: the focused streamer's when watched, else the first.
std::optional<std::size_t> shown_stream_index(const std::vector<hosts::WatchedStream>& streams,
                                              std::optional<std::uint64_t> focused);
const hosts::WatchedStream* shown_watched_stream(call::Host& host);

// A double click on a stream's video: its full screen flips, every other
// stream's clears, and the focus follows a stream that goes full screen.
void double_click_stream(hosts::CallHosts& hosts, std::optional<std::uint64_t>& focus, std::uint64_t streamer);

// The picture as the session's statistics report it (0 or empty: unknown).
struct StreamMeasure {
    std::uint32_t width = 0, height = 0;
    float frame_rate = 0;
    std::uint32_t fps = 0;  // the frame rate rounded
    std::uint32_t bitrate_kbps = 0;
    std::string codec{};
    std::string decoder{};
};
StreamMeasure measure_stream(call::Host& host, const hosts::WatchedStream& stream);

// Gives every watched stream's and the own preview's video texture its newest picture once per new sequence.
void update_stream_textures(call::Host& host);

// Draws the viewer in the top of `area`; returns what is left below, or
// `area` itself when no stream is shown.
Box stream_viewer(call::Host& host, ui::Color32 text, Box area);

}  // namespace kestrava::call_ui
