#pragma once
// Cameras through V4L2: the device list, the camera number, the choice of a
// capture format under a size limit, and the checks on a captured buffer.
// The devices are read through a small layer so tests can stand in for them.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "voice/video/screen_settings.hpp"

namespace voice::screen::camera {

inline constexpr const char* kUnavailable = "Cameras are unavailable on this computer";
inline constexpr const char* kNotConnected = "The selected camera is not connected";
inline constexpr uint64_t kMaxFrameBytes = 33'177'600;

// Seconds per frame as a fraction.
struct FrameInterval {
    uint32_t numerator = 1;
    uint32_t denominator = 30;
};

struct Format {
    uint32_t pixel_format = 0;  // V4L2 fourcc: MJPEG or YUYV
    int64_t width = 0;
    int64_t height = 0;
    std::vector<FrameInterval> intervals;

    // Some interval is 1/29 s or shorter.
    bool fast() const;
};

struct Device {
    std::string path;     // /dev/videoN
    std::string by_id;    // udev's /dev/v4l/by-id name, when there is one
    std::string bus_info;
    std::string card;
    std::vector<Format> formats;  // in the order the driver lists them
};

// An opened device delivering BGR24 pictures (libv4l2 converts MJPEG and YUYV).
class Stream {
public:
    enum class Read { frame, timeout, stopped };
    virtual ~Stream() = default;
    // Waits up to `timeout` for the next picture; `bytes_used` is what the
    // device says it filled of `bgr` (sized to the buffer beforehand).
    virtual Read read(std::vector<uint8_t>& bgr, uint64_t& bytes_used, std::chrono::milliseconds timeout) = 0;
    virtual uint32_t width() const = 0;
    virtual uint32_t height() const = 0;
};

// The layer over the devices.
class Layer {
public:
    virtual ~Layer() = default;
    virtual std::expected<std::vector<Device>, std::string> list_devices() = 0;
    virtual std::expected<std::unique_ptr<Stream>, std::string> open(const Device& device, const Format& format) = 0;
};

// V4L2 through libv4l2.
std::unique_ptr<Layer> v4l2_layer();

// FNV-1a 64 of the by-id name, else of bus info and card; never 0.
uint64_t camera_id(const Device& device);

struct Chosen {
    size_t format = 0;  // index into the device's formats
    uint32_t width = 0;
    uint32_t height = 0;
};
// The largest format within the limit, fast ones first; else the smallest.
std::optional<Chosen> choose_format(const Device& device, uint32_t max_width, uint32_t max_height);

std::expected<Device, std::string> find_device(Layer& layer, uint64_t camera);

// The size the camera will deliver, or the limit when it lists no usable format.
std::expected<std::pair<uint32_t, uint32_t>, std::string> size(Layer& layer, uint64_t camera, uint32_t max_width,
                                                               uint32_t max_height);

// A dequeued buffer: what the driver says it filled must lie within the
// buffer and the largest picture.
bool frame_bytes_valid(uint64_t bytes_used, uint64_t buffer_length);

inline constexpr const char* kCannotOpen = "The camera could not be opened; another app may be using it";

// Where captured pictures go. At most one waits at a time: `busy` stays set
// until the consumer takes the frame and clears it.
struct CameraSink {
    std::function<bool(screen::RawFrame&&)> try_send;  // false: full or closed
    std::shared_ptr<std::mutex> spare_mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::vector<uint8_t>>> spare = std::make_shared<std::vector<std::vector<uint8_t>>>();
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> busy = std::make_shared<std::atomic<bool>>(false);
};

// A running capture on the "kestrava-camera" thread; dropping it stops and joins.
class Watch {
public:
    Watch(std::unique_ptr<Stream> stream, CameraSink sink);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    void run();
    void deliver(const std::vector<uint8_t>& bgr, uint64_t bytes_used);

    std::unique_ptr<Stream> stream_;
    CameraSink sink_;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

std::expected<std::unique_ptr<Watch>, std::string> open(Layer& layer, uint64_t camera, uint32_t max_width,
                                                        uint32_t max_height, CameraSink sink);

// Packed BGR24 rows widened to BGRA with alpha 255.
void widen_bgr(const uint8_t* bgr, size_t pixels, uint8_t* bgra);

}  // namespace voice::screen::camera
