#pragma once
// What the call interface asks of the engine without a call: a thumbnail of
// a display or window for the share picker, and the list of local cameras.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "voice/video/camera.hpp"

namespace voice {

struct Thumbnail {
    std::shared_ptr<const std::vector<uint8_t>> pixels;  // RGBA, rows back to back
    uint64_t serial = 0;                                 // 1 for the process's first thumbnail
    uint32_t width = 0;
    uint32_t height = 0;
};

// One still of the display or window `source_id` names, at most `max_width`
// wide (0 counts as 1), taken on a thread of its own; nothing when the id is
// not a display or window or the source is gone. `display`: the X display ($DISPLAY when empty).
std::optional<Thumbnail> screen_thumbnail(std::string_view source_id, uint32_t max_width, const std::string& display = {});

// ("camera:N", name) of the local cameras in the order the system lists
// them; empty while cameras are turned off or when the list fails.
std::vector<std::pair<std::string, std::string>> cameras(screen::camera::Layer& layer);
std::vector<std::pair<std::string, std::string>> cameras();

}  // namespace voice
