#pragma once
// What the App::update benchmarks share: a frame host that lays out nothing,
// and the median of the iterations' figures.

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/app.hpp"

namespace bench {

class NullHost final : public kestrava::FrameHost {
public:
    void request_repaint(std::chrono::milliseconds) override {}
    void lay_out(kestrava::App&, const kestrava::StoreView&) override {}
    bool had_input() const override { return false; }
    bool minimized() const override { return false; }
};

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace bench
