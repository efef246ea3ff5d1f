#pragma once
// The camera preview dialog before the camera goes on in a call, and where a
// full-screen video's picture stands.

#include <optional>
#include <string>

#include "hosts/call_state.hpp"

namespace kestrava::hosts {

struct CameraPreviewChoice {
    bool dismissed = false;  // Escape or a click on the dimmed backdrop
    bool confirm = false;
    bool cancel = false;
};

// What the dialog's answer does. `camera`: the device to send video from
// (empty: the default camera); set only when the camera goes on.
struct CameraPreviewEffects {
    bool stop_preview = false;
    std::optional<std::string> camera{};
};

// Confirming in a connected call turns the camera on; confirming without one
// only closes the dialog; cancelling closes it and stops the preview.
CameraPreviewEffects answer_camera_preview(CallHosts& hosts, CameraPreviewChoice choice,
                                           const std::optional<CallInfo>& call,
                                           const std::optional<std::string>& device);

struct VideoRect {
    float left = 0, top = 0, width = 0, height = 0;
    bool operator==(const VideoRect&) const = default;
};
// A w × h picture scaled to fit the screen with its aspect kept, centred.
VideoRect fit_video(float width, float height, float screen_width, float screen_height);

}  // namespace kestrava::hosts
