#pragma once
// The own camera of a call: V4L2 capture at most 1,280 × 720, a preview of
// every picture while it is wanted, and H.264 frames for the call while the
// session lets the worker send. Frames go to the call through the worker.
// When the worker is told to stop (its call ended), the camera goes away or
// the encoder fails, the capture, the encoder and the preview all end.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "voice/video/camera.hpp"
#include "voice/video/output.hpp"
#include "voice/video/worker.hpp"

namespace voice {

// Whether cameras may be used at all; the local preferences set it.
inline std::atomic<bool> CAMERAS_ENABLED{false};

}  // namespace voice

namespace voice::screen {

inline constexpr char kCamerasOff[] = "Cameras are experimental and turned off";
inline constexpr char kUnknownCamera[] = "Unknown camera";
inline constexpr char kNoDimensions[] = "Selected source dimensions are unavailable";
inline constexpr char kUnavailableSettings[] = "Screen sharing is unavailable for these settings";
inline constexpr char kCameraWorkerFailed[] = "The camera could not be started";

// The picture size a camera delivering width × height is shared at: at most
// 720 high and 3,840 wide, aspect kept, both even and at least 2.
std::pair<uint32_t, uint32_t> camera_share_size(uint32_t width, uint32_t height);

class CameraShare {
public:
    ~CameraShare();
    CameraShare(const CameraShare&) = delete;
    CameraShare& operator=(const CameraShare&) = delete;

    // The worker the call reads frames from (hand it over with a WorkerSlot).
    const std::shared_ptr<Worker>& worker() const { return worker_; }
    const std::shared_ptr<video_receive::Output>& preview() const { return preview_; }
    // Asks for the next preview picture; the capture takes the request with
    // each picture it previews, so a preview nobody shows costs nothing.
    std::atomic<bool>& preview_wanted() { return *preview_wanted_; }
    const std::shared_ptr<std::atomic<bool>>& preview_request() const { return preview_wanted_; }

private:
    friend std::expected<std::unique_ptr<CameraShare>, std::string> start_camera(std::string_view, std::function<void()>,
                                                                                 camera::Layer&);
    explicit CameraShare(std::shared_ptr<Worker> worker, std::function<void()> notify);
    bool offer(RawFrame&& frame);
    void run();
    void encode(RawFrame& frame);
    // Installs the opened capture unless the share has already ended.
    void keep_capture(std::unique_ptr<camera::Watch> watch);
    // Closes the device (joins the capture thread); later calls do nothing.
    void end_capture();

    std::shared_ptr<Worker> worker_;
    std::shared_ptr<video_receive::Output> preview_;
    video_receive::OutputWriter preview_writer_;
    std::shared_ptr<std::atomic<bool>> preview_wanted_ = std::make_shared<std::atomic<bool>>(true);
    camera::CameraSink sink_;
    std::mutex watch_mutex_;
    std::unique_ptr<camera::Watch> watch_;
    bool capture_ended_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<RawFrame> waiting_;
    bool stopping_ = false;
    std::thread thread_;
    std::chrono::steady_clock::time_point started_;
};

// Starts capturing the camera of `source_id` ("camera:N") from `layer`;
// `notify` is called for every preview picture.
std::expected<std::unique_ptr<CameraShare>, std::string> start_camera(std::string_view source_id,
                                                                      std::function<void()> notify, camera::Layer& layer);
// The same on this computer's V4L2 cameras.
std::expected<std::unique_ptr<CameraShare>, std::string> start_camera(std::string_view source_id,
                                                                      std::function<void()> notify);

// Ends the share on a thread of its own (closing a device joins its capture).
// A start waits until every such close has ended: a device is closed before
// it is opened again.
void close_in_background(std::unique_ptr<CameraShare> share);

}  // namespace voice::screen
