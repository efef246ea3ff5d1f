/*
 * Lists cameras and opens one for a test without holding up the interface thread. Each request
 * gets a fresh channel shared by the object and a detached worker; the worker writes one result
 * under the channel's mutex and the per-frame take methods collect it. Dropping or replacing the
 * object's pointer abandons a request: the worker still finishes, but into a channel nobody reads.
 */
#include "settings/camera_test.hpp"

#include <system_error>
#include <thread>
#include <utility>

namespace kestrava::settings {

namespace {

// The thread hands its result over; a refused thread hands over `refused` at once.
template <typename T, typename Work>
void run_detached(const std::shared_ptr<T>& channel, Work work, std::function<void()> wake,
                  auto refused) {
    try {
        std::thread([channel, work = std::move(work), wake = std::move(wake)] {
            auto value = work();
            {
                // The lock ends before wake runs, so a frame it brings about can take the value
                // without waiting for this thread.
                std::lock_guard lock(channel->mutex);
                channel->value = std::move(value);
            }
            if (wake) wake();
        }).detach();
    } catch (const std::system_error&) {
        // Without a result here the request would stay pending, and a start left pending makes
        // start() return early.
        std::lock_guard lock(channel->mutex);
        channel->value = refused;
    }
}

}  // namespace

void CameraTest::refresh(const CameraSource& source) {
    auto channel = std::make_shared<Channel<CameraList>>();
    list_pending_ = channel;
    run_detached(channel, source.list, source.wake, CameraList{});
}

void CameraTest::start(const CameraSource& source, const std::optional<std::string>& device, bool call_camera_on) {
    if (running() || starting() || call_camera_on) return;
    error_.reset();
    auto channel = std::make_shared<Channel<CameraOpened>>();
    start_pending_ = channel;
    auto open = [open = source.open, id = device.value_or("")] { return open(id); };
    run_detached(channel, std::move(open), source.wake,
                 CameraOpened(std::unexpect, std::string("The camera could not be started")));
}

void CameraTest::stop() {
    capture_.reset();
    start_pending_.reset();
}

void CameraTest::take_listing(const CameraSource& source) {
    if (list_pending_) {
        if (auto list = list_pending_->take()) {
            list_ = std::move(*list);
            list_pending_.reset();
        }
    }
    // An empty list still counts as a list, so a computer without cameras is not listed again
    // every frame.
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
    // Also the answer for an empty list, where 0 is not a valid index.
    return 0;
}

}  // namespace kestrava::settings
