#pragma once
// A frame host for App tests without a window: it records repaint requests.

#include <chrono>
#include <vector>

#include "app/app.hpp"

namespace kestrava::login::testing {

class RecordingHost final : public FrameHost {
public:
    void request_repaint(std::chrono::milliseconds delay) override { repaints.push_back(delay); }
    void lay_out(App&, const StoreView&) override {}
    bool had_input() const override { return false; }
    bool minimized() const override { return false; }
    std::vector<std::chrono::milliseconds> repaints;
};

}  // namespace kestrava::login::testing
