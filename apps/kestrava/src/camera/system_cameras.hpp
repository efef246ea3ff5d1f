#pragma once
// This computer's cameras for the camera test: the listing, and a start
// whose capture uploads its newest picture into the "camera-test" texture.
// A test may put its own cameras in.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/camera_test.hpp"

namespace voice::screen {
class CameraShare;
}

namespace kestrava::camera {

struct SystemCameras {
    using Started = std::expected<std::unique_ptr<voice::screen::CameraShare>, std::string>;
    std::function<std::vector<std::pair<std::string, std::string>>()> list;
    std::function<Started(const std::string& id, std::function<void()> redraw)> start;
};
// The cameras of this computer, unless a test put its own in (none: back to them).
SystemCameras system_cameras();
void set_system_cameras_hook(std::optional<SystemCameras> cameras);

// The camera test's source over the system's cameras; `wake` asks for a frame from any thread.
CameraSource system_source(std::function<void()> wake);

}  // namespace kestrava::camera
