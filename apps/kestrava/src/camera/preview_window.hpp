#pragma once
// The "Camera Preview" window shown before the camera goes on in a call:
// the local picture from the camera test, or why there is none, and the
// buttons that turn the camera on or cancel.

#include <functional>

#include "hosts/call_interface.hpp"
#include "overlays/dialog_frame.hpp"
#include "style/theme.hpp"

namespace kestrava::camera {

// The contents (440 wide): title, explanation, the picture fitted in
// 440 × 247.5 (or the starting text or the error on black) and the buttons.
hosts::CameraPreviewButtons preview_contents(const hosts::CameraPreviewView& view);
// "Cancel", then "Turn On Camera" at the right edge, only without an error.
hosts::CameraPreviewButtons preview_buttons(const style::Theme& theme, bool camera_error);

// The window centred over a backdrop, with `contents` inside; reports a
// press on the backdrop.
overlays::ModalReport preview_window(const style::Theme& theme, const std::function<void()>& contents);

}  // namespace kestrava::camera
