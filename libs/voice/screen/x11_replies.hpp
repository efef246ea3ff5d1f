#pragma once
// Small helpers shared by the X11 source code: owned xcb replies and the
// monitors of a screen.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace voice::screen::x11 {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> own(T* reply) {
    return Reply<T>(reply, &std::free);
}

struct MonitorRect {
    int16_t x = 0, y = 0;
    uint32_t width = 0, height = 0;
};

// RandR's monitors in order; the whole root when RandR has none to report.
std::vector<MonitorRect> monitors(xcb_connection_t* connection, const xcb_screen_t* screen);

}  // namespace voice::screen::x11
