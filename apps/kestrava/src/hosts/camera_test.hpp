#pragma once
// The one camera test of the application, shared by the call's camera
// preview and the Voice & Video page: listing the cameras and starting one
// run on short detached threads, each handing one result back through its
// channel and asking for a frame; everything else runs on the interface thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "i18n/i18n.hpp"
#include "text_render/paint/mesh.hpp"

namespace kestrava::camera {

struct CameraDevice {
    std::string id;  // "camera:" and the camera's number
    std::string name;
    bool operator==(const CameraDevice&) const = default;
};
using CameraList = std::vector<CameraDevice>;

// The newest picture of a running capture as a texture.
struct Picture {
    ondrel::TextureId texture;
    std::array<std::size_t, 2> size;
};

// A running capture; dropping it closes the camera.
class CameraCapture {
public:
    virtual ~CameraCapture() = default;
    // Uploads the newest picture when it changed; none before the first.
    virtual std::optional<Picture> picture() { return std::nullopt; }
};
using CameraOpened = std::expected<std::shared_ptr<CameraCapture>, std::string>;

// What the threads run, and how they ask the interface for a frame.
struct CameraSource {
    std::function<CameraList()> list;
    std::function<CameraOpened(const std::string& id)> open;  // a listed id
    std::function<void()> wake = [] {};
};

inline constexpr const char* kNoCameraConnected = i18n::marked("No camera is connected");
inline constexpr const char* kCameraNotStarted = i18n::marked("The camera could not be started");

// A one-slot channel from a thread to the interface.
template <typename T>
struct Channel {
    std::mutex mutex;
    std::optional<T> value;
    void put(T v) {
        std::lock_guard lock(mutex);
        value = std::move(v);
    }
    std::optional<T> take() {
        std::lock_guard lock(mutex);
        return std::exchange(value, std::nullopt);
    }
};

// Asks for a frame each time a camera picture arrives; the once-only form
// lets go of `wake` after its one call.
std::function<void()> redraw_callback(std::function<void()> wake);
std::function<void()> redraw_once(std::function<void()> wake);

// Thread bodies. The capture: the given camera, else the first listed
// ("No camera is connected" without one); the list: one listing. Each puts
// one result and asks for a frame; a channel nobody reads any more just
// keeps it.
void capture_thread(const std::shared_ptr<Channel<CameraOpened>>& sender, std::optional<std::string> id,
                    const CameraSource& source);
void device_list_thread(const std::shared_ptr<Channel<CameraList>>& sender, const CameraSource& source);

class CameraTest {
public:
    // Starts a listing; one under way is dropped and its late result lost.
    void refresh(const CameraSource& source);
    // Does nothing while running, starting, or while the call's camera is on.
    void start(const CameraSource& source, const std::optional<std::string>& device, bool call_camera_on);
    // Back to idle, without the last failure; a start under way is dropped and its late result never taken.
    void stop();

    // Each frame: takes a finished listing, and lists when there is neither a list nor a listing.
    void take_listing(const CameraSource& source);
    // Each frame: takes a finished start (a capture, or its failure text).
    void take_start();

    const std::optional<CameraList>& list() const { return list_; }
    bool listing() const { return list_pending_ != nullptr; }
    bool starting() const { return start_pending_ != nullptr; }
    bool running() const { return capture_ != nullptr; }
    const std::shared_ptr<CameraCapture>& capture() const { return capture_; }
    const std::optional<std::string>& error() const { return error_; }

private:
    std::optional<CameraList> list_;
    std::shared_ptr<Channel<CameraList>> list_pending_;
    std::shared_ptr<Channel<CameraOpened>> start_pending_;
    std::shared_ptr<CameraCapture> capture_;
    std::optional<std::string> error_;
};

// The drop-down's index for the stored camera: the matching one, else 0.
std::size_t camera_index(const CameraList& cameras, const std::optional<std::string>& device);

}  // namespace kestrava::camera
