#pragma once
// Cameras through V4L2: the device list, the camera number, the choice of a
// capture format under a size limit, and the checks on a captured buffer.
// The devices are read through a small layer so tests can stand in for them.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The layer over the devices.
class Layer {
public:
    virtual ~Layer() = default;
    virtual std::expected<std::vector<Device>, std::string> list_devices() = 0;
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

}  // namespace voice::screen::camera
