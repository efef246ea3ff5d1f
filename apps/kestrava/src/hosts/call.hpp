#pragma once
// The call family: the call's video as the backend last reported it, the call
// hosts' records and what they need of the call interface; the backend's
// camera and stream reports are taken in here.

#include <memory>
#include <optional>
#include <string>

#include "backend/command_sender.hpp"
#include "backend/event.hpp"
#include "hosts/call_interface.hpp"
#include "hosts/camera_test.hpp"

namespace kestrava::hosts {

// The call's video as the backend last reported it, for the call hosts.
struct CallVideo {
    std::shared_ptr<voice::CameraFeeds> feeds;       // the call's participants; none outside a call
    std::shared_ptr<voice::CameraFeeds> own_camera;  // the own camera's preview; none while it is off
    std::optional<std::string> camera_error;         // why the camera did not start
};

struct Call {
    CallVideo video;
    CallHosts hosts;
    CallInterface interface;
    DeviceListing devices;  // the audio devices the device menus offer
    camera::CameraTest camera_test;  // the call's camera preview and the Voice & Video page share it

    // The own camera as the backend started or stopped it; the error to show
    // when it did not start.
    std::optional<std::string> take_camera_result(backend::Event::CameraResult& result);
};

// Frees a watched stream's picture (only with a GUI context to free it in).
void free_stream_texture(const WatchedStream& stream);

}  // namespace kestrava::hosts
