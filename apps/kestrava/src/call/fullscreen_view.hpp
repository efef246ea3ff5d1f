#pragma once
// A camera or a watched stream alone on black over the whole window, scaled
// to fit; a double click leaves, a secondary click on a stream asks for its menu.

#include "hosts/call_interface.hpp"

namespace kestrava::call_ui {

hosts::FullscreenResult fullscreen_stream(const hosts::FullscreenView& view);
// The view carries the camera picture's own width and height.
hosts::FullscreenResult fullscreen_camera(const hosts::FullscreenView& view);

}  // namespace kestrava::call_ui
