#pragma once
// The full profile window as a step of the frame: a modal over the main
// content while a full profile is open (App::request_profile), a person's or
// an application's, and what its cards asked for.

#include "app/frame_steps.hpp"

namespace kestrava::app {

void full_profile_step(App& app, const FrameSteps& frame);

}  // namespace kestrava::app
