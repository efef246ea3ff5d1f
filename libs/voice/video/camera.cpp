#include "voice/video/camera.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

namespace voice::screen::camera {
namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;

uint64_t fnv1a(std::string_view text) {
    uint64_t hash = kFnvOffset;
    for (const char c : text) {
        hash ^= static_cast<uint8_t>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

int64_t area(const Format& format) { return format.width * format.height; }

// An open device, closed with it.
class Fd {
public:
    explicit Fd(const std::string& path) : fd_(v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK)) {}
    ~Fd() {
        if (fd_ >= 0) v4l2_close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    bool ok() const { return fd_ >= 0; }
    template <class T>
    bool query(unsigned long request, T& value) const {
        int result = 0;
        do {
            result = v4l2_ioctl(fd_, request, &value);
        } while (result < 0 && errno == EINTR);
        return result == 0;
    }

private:
    int fd_;
};

std::vector<FrameInterval> intervals_of(const Fd& fd, uint32_t pixel_format, uint32_t width, uint32_t height) {
    std::vector<FrameInterval> intervals;
    v4l2_frmivalenum interval{};
    interval.pixel_format = pixel_format;
    interval.width = width;
    interval.height = height;
    for (interval.index = 0; fd.query(VIDIOC_ENUM_FRAMEINTERVALS, interval); ++interval.index) {
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            intervals.push_back({interval.discrete.numerator, interval.discrete.denominator});
        } else {
            intervals.push_back({interval.stepwise.min.numerator, interval.stepwise.min.denominator});
            break;
        }
    }
    return intervals;
}

std::vector<Format> formats_of(const Fd& fd) {
    std::vector<Format> formats;
    v4l2_fmtdesc description{};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (description.index = 0; fd.query(VIDIOC_ENUM_FMT, description); ++description.index) {
        const uint32_t fourcc = description.pixelformat;
        if (fourcc != V4L2_PIX_FMT_MJPEG && fourcc != V4L2_PIX_FMT_YUYV) continue;
        v4l2_frmsizeenum frame_size{};
        frame_size.pixel_format = fourcc;
        for (frame_size.index = 0; fd.query(VIDIOC_ENUM_FRAMESIZES, frame_size); ++frame_size.index) {
            uint32_t width = frame_size.discrete.width;
            uint32_t height = frame_size.discrete.height;
            if (frame_size.type != V4L2_FRMSIZE_TYPE_DISCRETE) {
                width = frame_size.stepwise.max_width;
                height = frame_size.stepwise.max_height;
            }
            formats.push_back({fourcc, width, height, intervals_of(fd, fourcc, width, height)});
            if (frame_size.type != V4L2_FRMSIZE_TYPE_DISCRETE) break;
        }
    }
    return formats;
}

// udev's stable names, by the device node they point to.
std::string by_id_name(const std::filesystem::path& device) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/v4l/by-id", error)) {
        std::error_code resolve_error;
        if (std::filesystem::canonical(entry.path(), resolve_error) == std::filesystem::canonical(device, resolve_error)) {
            return entry.path().filename().string();
        }
    }
    return {};
}

class V4l2Layer final : public Layer {
public:
    std::expected<std::vector<Device>, std::string> list_devices() override {
        std::vector<std::filesystem::path> nodes;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
            if (entry.path().filename().string().starts_with("video")) nodes.push_back(entry.path());
        }
        if (error) return std::unexpected(std::string(kUnavailable));
        std::sort(nodes.begin(), nodes.end());
        std::vector<Device> devices;
        for (const auto& node : nodes) {
            Fd fd(node.string());
            v4l2_capability capability{};
            if (!fd.ok() || !fd.query(VIDIOC_QUERYCAP, capability)) continue;
            const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                                  : capability.capabilities;
            if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) continue;
            devices.push_back({node.string(), by_id_name(node),
                               std::string(reinterpret_cast<const char*>(capability.bus_info)),
                               std::string(reinterpret_cast<const char*>(capability.card)), formats_of(fd)});
        }
        return devices;
    }
};

}  // namespace

bool Format::fast() const {
    return std::any_of(intervals.begin(), intervals.end(), [](const FrameInterval& i) {
        return i.denominator != 0 && uint64_t{i.numerator} * 29 <= i.denominator;
    });
}

std::unique_ptr<Layer> v4l2_layer() { return std::make_unique<V4l2Layer>(); }

uint64_t camera_id(const Device& device) {
    const uint64_t hash = device.by_id.empty() ? fnv1a(device.bus_info + device.card) : fnv1a(device.by_id);
    return hash == 0 ? 1 : hash;
}

std::optional<Chosen> choose_format(const Device& device, uint32_t max_width, uint32_t max_height) {
    std::optional<size_t> best;
    std::optional<size_t> smallest;
    for (size_t i = 0; i < device.formats.size(); ++i) {
        const Format& format = device.formats[i];
        if (format.width < 2 || format.height < 2) continue;
        if (!smallest || area(format) < area(device.formats[*smallest])) smallest = i;
        if (format.width > max_width || format.height > max_height) continue;
        if (!best) {
            best = i;
            continue;
        }
        const Format& current = device.formats[*best];
        if ((format.fast() && !current.fast()) || (format.fast() == current.fast() && area(format) > area(current))) best = i;
    }
    const auto pick = best ? best : smallest;
    if (!pick) return std::nullopt;
    const Format& format = device.formats[*pick];
    return Chosen{*pick, static_cast<uint32_t>(format.width), static_cast<uint32_t>(format.height)};
}

std::expected<Device, std::string> find_device(Layer& layer, uint64_t camera) {
    auto devices = layer.list_devices();
    if (!devices) return std::unexpected(devices.error());
    for (auto& device : *devices) {
        if (camera_id(device) == camera) return std::move(device);
    }
    return std::unexpected(std::string(kNotConnected));
}

std::expected<std::pair<uint32_t, uint32_t>, std::string> size(Layer& layer, uint64_t camera, uint32_t max_width,
                                                               uint32_t max_height) {
    const auto device = find_device(layer, camera);
    if (!device) return std::unexpected(device.error());
    const auto chosen = choose_format(*device, max_width, max_height);
    if (!chosen) return std::pair{max_width, max_height};
    return std::pair{chosen->width, chosen->height};
}

bool frame_bytes_valid(uint64_t bytes_used, uint64_t buffer_length) {
    return bytes_used > 0 && bytes_used <= buffer_length && bytes_used <= kMaxFrameBytes;
}

}  // namespace voice::screen::camera
