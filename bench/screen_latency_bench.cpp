// A shared display's picture, from the start of its capture to the encoded
// frame in the worker's channel, against the same steps called one after the
// other on one thread: the shared-memory read, then conversion and OpenH264.
// Budget: worker_to_direct <= 1.1 (medians of the same run).
// Run on an X display of 1920 x 1080 (xvfb-run -s "-screen 0 1920x1080x24").
#include <benchmark/benchmark.h>

#include "picture_timing.hpp"

#include <xcb/xcb.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <stdexcept>

#include "voice/screen/screen_encoder.hpp"
#include "voice/screen/screen_share.hpp"
#include "voice/screen/x11_grabber.hpp"

namespace {

namespace vs = voice::screen;
using Clock = std::chrono::steady_clock;
constexpr int kSamples = 15;

// Noise over the whole first monitor, so that every keyframe is real work.
void paint_noise(xcb_connection_t* c, uint32_t width, uint32_t height) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, screen->root, 0, nullptr);
    std::mt19937 random(7);
    std::vector<uint8_t> rows(size_t(width) * 4 * 64);
    for (uint32_t y = 0; y < height; y += 64) {
        const uint32_t count = std::min<uint32_t>(64, height - y);
        for (auto& byte : rows) byte = uint8_t(random());
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, gc, uint16_t(width), uint16_t(count), 0, int16_t(y), 0,
                      screen->root_depth, uint32_t(size_t(width) * 4 * count), rows.data());
    }
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

vs::Settings share_settings(uint32_t width, uint32_t height) {
    return {vs::SourceId(vs::Display{1}), width, height, 15, false, false};
}

// Read, convert and encode in turn, keyframes throughout.
double direct_us(vs::x11::Grabber& grabber, vs::SoftwareEncoder& encoder) {
    return bench_timing::time_us(1, [&] {
        auto picture = grabber.grab();
        if (!picture) throw std::runtime_error("no picture");
        auto encoded = encoder.encode(*picture, true);
        if (!encoded || encoded->data.empty()) throw std::runtime_error("no frame");
        benchmark::DoNotOptimize(encoded->data.data());
    });
}

// The worker as a share runs it. Between measurements the capture holds its
// next read back and the worker does not encode; a measurement releases one
// read and times it to its encoded keyframe.
class Worker {
public:
    Worker(std::shared_ptr<xcb_connection_t> connection, const vs::Settings& settings) {
        auto grabber = std::make_shared<vs::x11::Grabber>(connection, vs::SourceKind::display, 1, false);
        auto started = vs::ScreenShare::start(settings, nullptr, nullptr,
                                              [this, grabber](const vs::Settings& s, vs::capture::Sinks sinks) {
                                                  return vs::capture::Capture::start(s.fps, std::move(sinks),
                                                                                     [this, grabber] { return read(*grabber); });
                                              });
        if (!started) throw std::runtime_error(started.error());
        share_ = std::move(*started);
        share_->worker()->frames.set_waker([this] { changed_.notify_all(); });
    }

    // Capture start to encoded frame of the released read.
    double next_us() {
        auto& worker = *share_->worker();
        while (worker.frames.try_receive()) {
        }
        worker.keyframe_request = true;
        worker.send = true;
        std::unique_lock lock(mutex_);
        started_.reset();
        armed_ = true;
        changed_.notify_all();
        for (;;) {
            if (auto frame = worker.frames.try_receive(); frame && frame->keyframe && started_) {
                worker.send = false;
                const double us = std::chrono::duration<double, std::micro>(Clock::now() - *started_).count();
                started_.reset();
                return us;
            }
            if (changed_.wait_for(lock, std::chrono::seconds(5)) == std::cv_status::timeout) {
                throw std::runtime_error(worker.error.get().value_or("no frame from the worker"));
            }
        }
    }

private:
    std::optional<vs::RawFrame> read(vs::x11::Grabber& grabber) {
        {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, std::chrono::milliseconds(100), [&] { return armed_; }) && last_) return *last_;
            armed_ = false;
            started_ = Clock::now();
        }
        auto picture = grabber.grab();
        std::lock_guard lock(mutex_);
        if (picture && !last_) last_ = *picture;
        return picture;
    }

    std::unique_ptr<vs::ScreenShare> share_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    std::optional<Clock::time_point> started_;
    std::optional<vs::RawFrame> last_;  // what an idle read hands on; the worker does not encode it
};

void BM_CaptureToEncodedFrame(benchmark::State& state) {
    std::shared_ptr<xcb_connection_t> connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) {
        state.SkipWithError("needs an X display");
        return;
    }
    vs::x11::Grabber grabber(connection, vs::SourceKind::display, 1, false);
    const auto first = grabber.grab();
    if (!first) {
        state.SkipWithError("the display cannot be read");
        return;
    }
    paint_noise(connection.get(), first->width, first->height);
    const auto settings = share_settings(first->width, first->height);
    auto encoder = vs::SoftwareEncoder::create(settings, uint32_t(settings.bit_rate()));
    if (!encoder) {
        state.SkipWithError(encoder.error().c_str());
        return;
    }
    std::shared_ptr<xcb_connection_t> worker_connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    Worker worker(worker_connection, settings);
    std::vector<double> direct, through_worker, ratio;
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            direct.push_back(direct_us(grabber, **encoder));
            through_worker.push_back(worker.next_us());
        }
    }
    const double d = bench_timing::median(direct), w = bench_timing::median(through_worker);
    state.counters["width"] = first->width;
    state.counters["height"] = first->height;
    state.counters["direct_us"] = d;
    state.counters["worker_us"] = w;
    state.counters["worker_to_direct"] = w / d;
    state.SetLabel("budget: worker_to_direct <= 1.1");
}
BENCHMARK(BM_CaptureToEncodedFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
