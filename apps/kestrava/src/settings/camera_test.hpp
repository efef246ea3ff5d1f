#pragma once
// The camera list and the camera test of the Voice & Video page: listing the
// cameras and opening one run on short threads of their own, each handing one
// result back; everything else runs on the interface thread.

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrava::settings {

struct CameraDevice {
    std::string id;
    std::string name;
    bool operator==(const CameraDevice&) const = default;
};
using CameraList = std::vector<CameraDevice>;

// A running capture; dropping it closes the camera.
class CameraCapture {
public:
    virtual ~CameraCapture() = default;
};
using CameraOpened = std::expected<std::shared_ptr<CameraCapture>, std::string>;

// What the threads run, and how they ask the interface for a frame.
struct CameraSource {
    std::function<CameraList()> list;
    std::function<CameraOpened(const std::string& device)> open;
    std::function<void()> wake = [] {};
};

inline constexpr char kNoCameraConnected[] = "No camera is connected";

class CameraTest {
public:
    // Starts a listing; one under way is dropped and its late result lost.
    void refresh(const CameraSource& source);
    // Does nothing while running, starting, or while the call's camera is on.
    void start(const CameraSource& source, const std::optional<std::string>& device, bool call_camera_on);
    // Back to idle; a start under way is dropped and its late result never taken.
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
    template <typename T>
    struct Channel {
        std::mutex mutex;
        std::optional<T> value;
        std::optional<T> take() {
            std::lock_guard lock(mutex);
            return std::exchange(value, std::nullopt);
        }
    };

    std::optional<CameraList> list_;
    std::shared_ptr<Channel<CameraList>> list_pending_;
    std::shared_ptr<Channel<CameraOpened>> start_pending_;
    std::shared_ptr<CameraCapture> capture_;
    std::optional<std::string> error_;
};

// The drop-down's index for the stored camera: the matching one, else 0.
std::size_t camera_index(const CameraList& cameras, const std::optional<std::string>& device);

}  // namespace kestrava::settings
