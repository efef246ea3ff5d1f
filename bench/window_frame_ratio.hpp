#pragma once
// A window's frame against an empty frame drawn by the same painter in the same
// window, alternately so both see the same machine. A frame's cost is the
// whole work of putting it on the screen: from the frame's start until the
// presented frame is finished (swap, then glFinish), counted as the process's
// CPU time over that span, every thread together (with a software renderer its
// raster threads do what a graphics card would). That is the figure the budget
// judges. Beside it, not judged: the wall time over the same span, and the
// interface thread's own CPU time.
//
// Both kinds go the window's one way: a frame that would draw what the last
// one drew draws nothing and leaves the screen as it is. The report says how
// many measured frames of each kind did.
//
// Each measured frame follows two unmeasured ones of its own kind, so it is
// read in its steady state: the text cache drops a text at the second frame
// that does not use it, so a window frame right after empty ones would lay out
// all its text again (a window opened afresh, not an idle one), and an empty
// frame right after window frames would pay for dropping the window's texts.
// The toolkit's clock moves a second a frame meanwhile, so the opening and
// closing animations that the window's coming and going restart are over by
// the measured frame: the empty frame draws nothing at all. Every frame is
// finished before the next starts, so no frame's rendering spills into the
// measured one.
//
// An idle window's frames come seconds apart (its fallback repaints), and
// whatever runs in between takes the caches, so each measured frame of either
// kind starts with caches the bench has just filled with other data. Without
// that the two kinds would not start alike: the window's measured frame
// follows two painted ones (the text laid out again, the fade), the empty
// frame's follows an unchanged one, and warm caches favour whichever frame
// touches less.

#include <SDL.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "signed_in_window.hpp"

namespace bench_support {

inline double cpu_clock_us(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Waits until the window's context has done all the drawing it was given.
inline void finish_rendering() {
    using FinishFn = void (*)();
    static const auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
    if (finish) finish();
}

// Medians of one kind of frame, each over the frame's start to its finish.
struct FrameCost {
    double process_us = 0;  // all threads' CPU time: the budget's figure
    double wall_us = 0;
    double thread_us = 0;   // the interface thread's CPU time
};

struct FrameRatio {
    FrameCost empty, frame;
    int measured = 0;  // frames of each kind
    int empty_unchanged = 0, frame_unchanged = 0;  // of them, those that drew nothing new
    static double of(double part, double whole) { return whole > 0 ? part / whole : 0; }
    double ratio() const { return of(frame.process_us, empty.process_us); }
    double wall_ratio() const { return of(frame.wall_us, empty.wall_us); }
    double thread_ratio() const { return of(frame.thread_us, empty.thread_us); }
};

class FrameSamples {
public:
    template <class One>
    void measure(One&& one, SignedInWindow& world) {
        const auto wall_start = std::chrono::steady_clock::now();
        const double process_start = cpu_clock_us(CLOCK_PROCESS_CPUTIME_ID);
        const double thread_start = cpu_clock_us(CLOCK_THREAD_CPUTIME_ID);
        const auto reused_before = world.window->reused_frames();
        one();
        world.window->present();
        finish_rendering();
        if (world.window->reused_frames() != reused_before) ++unchanged_;
        thread_.push_back(cpu_clock_us(CLOCK_THREAD_CPUTIME_ID) - thread_start);
        process_.push_back(cpu_clock_us(CLOCK_PROCESS_CPUTIME_ID) - process_start);
        wall_.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall_start).count());
    }
    FrameCost medians() const { return {median(process_), median(wall_), median(thread_)}; }
    int unchanged() const { return unchanged_; }

private:
    std::vector<double> process_, wall_, thread_;
    int unchanged_ = 0;
};

// Reads a buffer larger than the machine's last-level cache, so what the
// next frame touches comes from memory as after a pause of seconds. Reading,
// not writing: dirty lines would be written back during the measured frame.
class CacheEvictor {
public:
    void evict() {
        std::uint64_t sum = 0;
        for (std::size_t at = 0; at < buffer_.size(); at += kLine) sum += buffer_[at];
        sink_ = sum;
    }

private:
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kBytes = std::size_t{64} << 20;
    std::vector<unsigned char> buffer_ = std::vector<unsigned char>(kBytes, 1);
    volatile std::uint64_t sink_ = 0;
};

// `rounds` of three `first`s and three `second`s (whole frames of the window)
// each; the last of each three is measured, after the caches are evicted.
template <class First, class Second>
FrameRatio frame_against(SignedInWindow& world, First&& first, Second&& second, int rounds) {
    FrameSamples firsts, seconds;
    CacheEvictor caches;
    const auto timed = [&](auto&& one, FrameSamples& samples) {
        for (int unmeasured = 0; unmeasured < 2; ++unmeasured) {
            one();
            world.window->present();
            finish_rendering();
        }
        caches.evict();
        samples.measure(one, world);
    };
    world.window->set_frame_time(1.0f);
    for (int round = 0; round < rounds; ++round) {
        timed(first, firsts);
        timed(second, seconds);
    }
    world.window->set_frame_time(std::nullopt);
    return {firsts.medians(), seconds.medians(), rounds, firsts.unchanged(), seconds.unchanged()};
}

// The same against an empty frame drawn by the same painter.
template <class Draw>
FrameRatio frame_against_empty(SignedInWindow& world, Draw&& draw, int rounds) {
    const auto empty_frame = [&] { world.window->frame([](const kestrava::window::Window::NextPass&) {}); };
    return frame_against(world, empty_frame, draw, rounds);
}

// Prints the reading, its process CPU line labelled `process_label`.
inline void print_frame_reading(const char* what, const FrameRatio& reading, const char* process_label) {
    const auto line = [](const char* how, double empty, double frame, double ratio) {
        std::printf("  %-44s empty %8.1f us, frame %8.1f us, ratio %.2f\n", how, empty, frame, ratio);
    };
    std::printf("%s, medians from the frame's start until it is finished on the screen:\n", what);
    line(process_label, reading.empty.process_us, reading.frame.process_us, reading.ratio());
    line("wall time (not the budget):", reading.empty.wall_us, reading.frame.wall_us, reading.wall_ratio());
    line("interface thread CPU (not the budget):", reading.empty.thread_us, reading.frame.thread_us,
         reading.thread_ratio());
    std::printf("  measured frames that drew nothing new: empty %d of %d, window %d of %d\n", reading.empty_unchanged,
                reading.measured, reading.frame_unchanged, reading.measured);
    std::fflush(stdout);
}

// Prints the reading and the verdict; true within the budget.
inline bool report_frame_ratio(const char* what, const FrameRatio& reading, double budget) {
    print_frame_reading(what, reading, "process CPU, all threads (the budget):");
    const bool within = reading.ratio() <= budget;
    std::printf("%s ratio %.2f (budget %.1f) %s\n", what, reading.ratio(), budget, within ? "ok" : "OVER");
    std::fflush(stdout);  // a sanitiser's report at exit ends the process without flushing
    return within;
}

}  // namespace bench_support
