#pragma once
// The camera preview before the camera goes on in a call: the local camera
// started on a thread of its own, its newest picture as a texture, and the
// "Camera Preview" dialog that shows it.

#include <expected>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/call_interface.hpp"

namespace voice::screen {
class CameraShare;
}

namespace kestrava::call_ui {

// Where the preview's camera comes from: the cameras ("camera:N", name) in
// the system's order, and the start of one with a callback for each picture.
struct CameraSource {
    using Started = std::expected<std::unique_ptr<voice::screen::CameraShare>, std::string>;
    std::function<std::vector<std::pair<std::string, std::string>>()> list;
    std::function<Started(const std::string& id, std::function<void()> notify)> start;
};
// This computer's cameras, unless a test put its own in (none: back to them).
CameraSource camera_source();
void set_camera_source_hook(std::optional<CameraSource> source);

class CameraPreviewFeed {
public:
    CameraPreviewFeed();
    ~CameraPreviewFeed();
    CameraPreviewFeed(const CameraPreviewFeed&) = delete;
    CameraPreviewFeed& operator=(const CameraPreviewFeed&) = delete;

    // Starts the camera (none: the first listed) on a detached thread unless
    // one runs, is starting or failed to start since the last stop; `wake`
    // asks for a frame from any thread.
    void start(std::optional<std::string> device, std::function<void()> wake);
    // Takes a finished start, then uploads the camera's newest picture into
    // the "camera-preview" texture when it changed; none before the first.
    std::optional<ondrel::TextureId> texture();
    // Why the camera did not start.
    const std::optional<std::string>& error() const { return error_; }
    // The newest uploaded picture's size.
    std::pair<std::uint32_t, std::uint32_t> size() const { return {width_, height_}; }
    bool running() const { return share_ != nullptr || pending_ != nullptr; }
    // Drops the camera (closed on a thread of its own), the texture and the error.
    void stop();

private:
    struct Pending {
        std::mutex mutex;
        std::optional<CameraSource::Started> result;
    };
    std::shared_ptr<Pending> pending_;
    std::unique_ptr<voice::screen::CameraShare> share_;
    std::optional<std::string> error_;
    std::optional<ondrel::TextureId> texture_;
    std::uint64_t sequence_ = 0;
    std::uint32_t width_ = 0, height_ = 0;
};

// The dialog's body (440 wide): title, explanation, the picture fitted in
// 440 × 247.5 (or the starting text or the error on black) and the buttons;
// "Turn On Camera" only without an error.
hosts::CameraPreviewButtons camera_preview_dialog(const hosts::CameraPreviewView& view);

}  // namespace kestrava::call_ui
