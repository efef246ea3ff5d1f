#pragma once
// The encoding worker of a display or window share: takes the newest
// captured picture, paces it to the share's frame rate, encodes it with
// OpenH264 at the session's target bitrate while the session lets it send,
// serves the preview on request, and hands encoded frames to the session
// through the worker's channel. It ends by the worker's stop flag (no text)
// or by a failure (the text in the worker's error slot); either way the
// frames channel closes.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "voice/screen/capture.hpp"
#include "voice/screen/system_sound.hpp"
#include "voice/video/output.hpp"
#include "voice/video/worker.hpp"

namespace voice::screen {

inline constexpr char kWorkerCouldNotStart[] = "Could not start screen capture worker";
inline constexpr char kSourceStopped[] = "The selected screen or window stopped sharing";
inline constexpr char kNoFrames[] = "No screen frames received; check the selected source and access to the X display";
inline constexpr size_t kShareFramesCapacity = 3;

// Starts the capture feeding `sinks`; the default captures the X display.
using CaptureStarter =
    std::function<std::expected<std::unique_ptr<capture::Capture>, std::string>(const Settings&, capture::Sinks)>;

struct ShareTiming {
    std::chrono::milliseconds first_picture_limit{15'000};
    std::chrono::milliseconds picture_wait{100};
    std::chrono::milliseconds preview_spacing{66};
};

class ScreenShare {
public:
    // Refuses settings the worker cannot encode (kWorkerSettingsRefused).
    static std::expected<std::unique_ptr<ScreenShare>, std::string> start(
        const Settings& settings, std::shared_ptr<video_receive::Output> preview,
        std::shared_ptr<std::atomic<bool>> preview_wanted, CaptureStarter start_capture = {}, ShareTiming timing = {});
    // Sets the stop flag and waits for the worker thread.
    ~ScreenShare();
    ScreenShare(const ScreenShare&) = delete;
    ScreenShare& operator=(const ScreenShare&) = delete;

    const std::shared_ptr<Worker>& worker() const { return worker_; }

private:
    ScreenShare(std::shared_ptr<Worker> worker, std::shared_ptr<video_receive::Output> preview,
                std::shared_ptr<std::atomic<bool>> preview_wanted, CaptureStarter start_capture, ShareTiming timing);

    class Body;
    capture::Offer offer(RawFrame&& picture);
    std::optional<RawFrame> wait_picture(std::chrono::milliseconds bound);
    void close_pictures();
    void run();
    void start_sound();

    std::shared_ptr<Worker> worker_;
    std::shared_ptr<video_receive::Output> preview_;
    std::shared_ptr<std::atomic<bool>> preview_wanted_;
    CaptureStarter start_capture_;
    ShareTiming timing_;

    // The capture's one-place picture queue.
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::optional<RawFrame> waiting_;
    bool pictures_closed_ = false;

    std::unique_ptr<SystemSound> sound_;  // the computer's sound, when shared and available (worker thread's)
    std::thread thread_;
};

// The preview size of a width × height picture: at most 1,280 wide, aspect kept.
std::pair<uint32_t, uint32_t> preview_size(uint32_t width, uint32_t height);

}  // namespace voice::screen
