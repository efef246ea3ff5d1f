#pragma once
// A window's frame against an empty frame drawn by the same painter in the same
// window, alternately so both see the same machine. The verdict reads the
// interface thread's CPU time per frame: what the frame costs the program,
// whatever the display does meanwhile. The time until the frame is on the
// screen is printed beside it, for reference.
//
// Each measured frame follows two unmeasured ones of its own kind, so it is
// read in its steady state: the text cache drops a text at the second frame
// that does not use it, so a window frame right after empty ones would lay out
// all its text again (a window opened afresh, not an idle one), and an empty
// frame right after window frames would pay for dropping the window's texts.
// The toolkit's clock moves a second a frame meanwhile, so the opening and
// closing animations that the window's coming and going restart are over by
// the measured frame: the empty frame draws nothing at all.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "signed_in_window.hpp"

namespace bench_support {

inline double thread_cpu_us() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct FrameRatio {
    double empty_us = 0, frame_us = 0;                // interface thread, medians
    double empty_screen_us = 0, frame_screen_us = 0;  // until presented, medians
    double ratio() const { return empty_us > 0 ? frame_us / empty_us : 0; }
};

// `rounds` of three empty frames and three `draw`s (a whole frame of the
// window) each; the last of each three is measured.
template <class Draw>
FrameRatio frame_against_empty(SignedInWindow& world, Draw&& draw, int rounds) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> empty, frame, empty_screen, frame_screen;
    const auto timed = [&](auto&& one, std::vector<double>& cpu, std::vector<double>& screen) {
        for (int unmeasured = 0; unmeasured < 2; ++unmeasured) {
            one();
            world.window->present();
        }
        const auto start = Clock::now();
        const double cpu_start = thread_cpu_us();
        one();
        cpu.push_back(thread_cpu_us() - cpu_start);
        world.window->present();
        screen.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    };
    const auto empty_frame = [&] { world.window->frame([](const kestrava::window::Window::NextPass&) {}); };
    world.window->set_frame_time(1.0f);
    for (int round = 0; round < rounds; ++round) {
        timed(empty_frame, empty, empty_screen);
        timed(draw, frame, frame_screen);
    }
    world.window->set_frame_time(std::nullopt);
    return {median(empty), median(frame), median(empty_screen), median(frame_screen)};
}

// Prints the reading and the verdict; true within the budget.
inline bool report_frame_ratio(const char* what, const FrameRatio& reading, double budget) {
    std::printf("%s, interface thread: empty %.1f us, frame %.1f us (medians), ratio %.2f\n", what, reading.empty_us,
                reading.frame_us, reading.ratio());
    std::printf("  to the screen: empty %.1f us, frame %.1f us, ratio %.2f\n", reading.empty_screen_us,
                reading.frame_screen_us, reading.empty_screen_us > 0 ? reading.frame_screen_us / reading.empty_screen_us : 0);
    const bool within = reading.ratio() <= budget;
    std::printf("%s ratio %.2f (budget %.1f) %s\n", what, reading.ratio(), budget, within ? "ok" : "OVER");
    std::fflush(stdout);  // a sanitiser's report at exit ends the process without flushing
    return within;
}

}  // namespace bench_support
