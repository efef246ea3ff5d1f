#pragma once
// A camera for tests: a grey picture every few milliseconds until it is
// unplugged; it reports whether a capture still holds it open.

#include <linux/videodev2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "voice/screen/camera_share.hpp"

namespace voice::screen::testing {

using namespace std::chrono_literals;

struct Camera {
    std::atomic<bool> unplugged{false};

    void opened() { change(+1); }
    void closed() { change(-1); }
    // Whether a capture holds the camera open now.
    bool open() {
        std::lock_guard lock(mutex_);
        return streams_ > 0;
    }
    // Every capture stopped within the bound.
    bool wait_stopped(std::chrono::milliseconds bound) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, bound, [&] { return streams_ == 0; });
    }

private:
    void change(int by) {
        {
            std::lock_guard lock(mutex_);
            streams_ += by;
        }
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    int streams_ = 0;
};

class FakeStream final : public camera::Stream {
public:
    FakeStream(std::shared_ptr<Camera> camera, uint32_t width, uint32_t height)
        : camera_(std::move(camera)), width_(width), height_(height) {
        camera_->opened();
    }
    ~FakeStream() override { camera_->closed(); }
    Read read(std::vector<uint8_t>& bgr, uint64_t& bytes_used, std::chrono::milliseconds) override {
        if (camera_->unplugged) return Read::stopped;
        std::this_thread::sleep_for(5ms);  // the device's own frame pace
        std::fill(bgr.begin(), bgr.end(), uint8_t(++frames_ * 7));
        bytes_used = uint64_t{width_} * height_ * 3;
        return Read::frame;
    }
    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }

private:
    std::shared_ptr<Camera> camera_;
    uint32_t width_, height_;
    uint8_t frames_ = 0;
};

class FakeLayer final : public camera::Layer {
public:
    std::shared_ptr<Camera> camera = std::make_shared<Camera>();
    camera::Device device{"/dev/video0", "usb-Example_Cam-video-index0", "usb-1", "Example Cam",
                          {{V4L2_PIX_FMT_YUYV, 320, 240, {{1, 30}}}}};
    std::expected<std::vector<camera::Device>, std::string> list_devices() override {
        return std::vector<camera::Device>{device};
    }
    std::atomic<int> opened_while_open{0};  // opens of the device while a capture still held it (busy on V4L2)
    std::expected<std::unique_ptr<camera::Stream>, std::string> open(const camera::Device&,
                                                                     const camera::Format& format) override {
        if (camera->open()) ++opened_while_open;
        return std::make_unique<FakeStream>(camera, uint32_t(format.width), uint32_t(format.height));
    }
    std::string id() const { return "camera:" + std::to_string(camera::camera_id(device)); }
};

// Cameras turned on for the scope.
struct CamerasOn {
    CamerasOn() { CAMERAS_ENABLED = true; }
    ~CamerasOn() { CAMERAS_ENABLED = false; }
};

}  // namespace voice::screen::testing
