#pragma once
// The frame steps of the integrations family: the request log window.

namespace kestrava {
class App;
}

namespace kestrava::app {

struct FrameSteps;

void request_log_step(App& app, const FrameSteps& frame);

}  // namespace kestrava::app
