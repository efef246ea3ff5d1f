#pragma once
// The camera sources a participant's video message (op 12) announces.

#include <optional>
#include <vector>

#include <boost/json/fwd.hpp>

#include "voice/video/camera_receive.hpp"

namespace voice::transport {

// Nothing when the payload announces nothing usable; an empty list when the
// sender stopped its video. At most the first four streams are looked at.
std::optional<std::vector<video_receive::CameraSource>> camera_sources(const boost::json::value& payload);

}  // namespace voice::transport
