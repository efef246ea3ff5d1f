#pragma once
// The header line above a watched stream: the streamer on the left; the
// people watching, the stream's quality and the "LIVE" badge on the right.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discord/model/id.hpp"

namespace kestrava::call {
class Host;
}
namespace kestrava::style {
struct Theme;
}

namespace kestrava::call_ui {

using discord::model::Id;

struct StreamHeaderInfo {
    std::uint64_t streamer = 0;
    std::vector<std::uint64_t> viewers{};  // in the service's order
    bool show_channel_glyph = false;
};

// The quality pill of a picture `height` lines high at `fps` frames a second
// (rounded); none while the height is unknown (0).
struct StreamQuality {
    std::string label{};   // "1080p 60FPS", or "1080p" without a frame rate
    bool premium = false;  // beyond the standard tier
};
std::optional<StreamQuality> stream_quality(std::uint32_t height, std::uint32_t fps);

// The "+N" pill's text: the viewers beyond the four avatars; empty for four or fewer.
std::string extra_viewers(std::size_t viewers);

// Which of the header's parts fit between its edges (`room` points apart)
// without overlapping, most wanted first: the "LIVE" badge, the streamer's
// avatar, the quality pill, the viewers (each given its width, 0 for none).
struct HeaderFit {
    bool live = false, streamer = false, quality = false, viewers = false;
};
HeaderFit fit_stream_header(float room, float live, float streamer, float quality, float viewers);

// Painted from right_x back to left_x, centred on cy; what does not fit is left out.
void stream_header(call::Host& host, const style::Theme& theme, std::optional<Id> guild, std::optional<Id> channel,
                   float left_x, float right_x, float cy, const StreamHeaderInfo& info);

}  // namespace kestrava::call_ui
