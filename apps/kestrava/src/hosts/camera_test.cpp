#include "hosts/camera_test.hpp"

#include <system_error>
#include <thread>
#include <utility>

#include "i18n/i18n.hpp"

namespace kestrava::camera {

namespace {

// Runs `body` on a detached thread; a refused thread puts `refused` at once
// (the interface shows it instead of the program ending).
template <typename T, typename Body>
void run_detached(const std::shared_ptr<Channel<T>>& channel, Body body, T refused) {
    try {
        std::thread(std::move(body)).detach();
    } catch (const std::system_error&) {
        channel->put(std::move(refused));
    }
}

}  // namespace

std::function<void()> redraw_callback(std::function<void()> wake) {
    return [wake = std::move(wake)] {
        if (wake) wake();
    };
}

std::function<void()> redraw_once(std::function<void()> wake) {
    auto held = std::make_shared<std::function<void()>>(std::move(wake));
    return [held] {
        if (auto wake = std::exchange(*held, nullptr)) wake();
    };
}

void capture_thread(const std::shared_ptr<Channel<CameraOpened>>& sender, std::optional<std::string> id,
                    const CameraSource& source) {
    const auto redraw = redraw_once(source.wake);
    if (!id || id->empty()) {
        const auto cameras = source.list();
        if (cameras.empty()) {
            sender->put(std::unexpected(std::string(i18n::tr(kNoCameraConnected))));
            redraw();
            return;
        }
        id = cameras.front().id;
    }
    sender->put(source.open(*id));
    redraw();
}

void device_list_thread(const std::shared_ptr<Channel<CameraList>>& sender, const CameraSource& source) {
    sender->put(source.list());
    redraw_once(source.wake)();
}

void CameraTest::refresh(const CameraSource& source) {
    auto channel = std::make_shared<Channel<CameraList>>();
    list_pending_ = channel;
    run_detached(channel, [channel, source] { device_list_thread(channel, source); }, CameraList{});
}

void CameraTest::start(const CameraSource& source, const std::optional<std::string>& device, bool call_camera_on) {
    if (running() || starting() || call_camera_on) return;
    error_.reset();
    auto channel = std::make_shared<Channel<CameraOpened>>();
    start_pending_ = channel;
    run_detached(channel, [channel, device, source] { capture_thread(channel, device, source); },
                 CameraOpened(std::unexpect, std::string(i18n::tr(kCameraNotStarted))));
}

void CameraTest::stop() {
    capture_.reset();
    start_pending_.reset();
    error_.reset();
}

void CameraTest::take_listing(const CameraSource& source) {
    if (list_pending_) {
        if (auto list = list_pending_->take()) {
            list_ = std::move(*list);
            list_pending_.reset();
        }
    }
    if (!list_ && !list_pending_) refresh(source);
}

void CameraTest::take_start() {
    if (!start_pending_) return;
    auto opened = start_pending_->take();
    if (!opened) return;
    start_pending_.reset();
    if (*opened)
        capture_ = std::move(**opened);
    else
        error_ = std::move(opened->error());
}

std::size_t camera_index(const CameraList& cameras, const std::optional<std::string>& device) {
    for (std::size_t i = 0; i < cameras.size(); ++i)
        if (device && cameras[i].id == *device) return i;
    return 0;
}

}  // namespace kestrava::camera
