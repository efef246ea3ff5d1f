/*
 * Lists cameras through libv4l2, picks one of a camera's formats and captures its pictures on a
 * thread of its own. A camera is addressed by a hash of its names, so each size or open call lists
 * the devices again and compares hashes. open then runs choose_format, has the layer open a Stream
 * and hands it to a Watch. The Watch thread reads BGR24 pictures, widens them to BGRA and passes
 * them to the sink, which shares its busy and stopped flags and spare buffers with the consumer.
 * v4l2_layer comes first, as the rest works on the Layer it returns.
 */
#include "voice/video/camera.hpp"

#include "util/log.hpp"
#include "util/named_thread.hpp"
#include "voice/media_libs/media_libs.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

namespace voice::screen::camera {
namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;

// Each byte is XORed in before the multiplication, which wraps modulo 2^64. The result identifies
// a camera, so a change here gives cameras other numbers.
uint64_t fnv1a(std::string_view text) {
    uint64_t hash = kFnvOffset;
    for (const char c : text) {
        // The cast keeps a byte above 127 from being sign-extended on platforms with signed char,
        // which would flip the upper bits of the hash.
        hash ^= static_cast<uint8_t>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

int64_t area(const Format& format) { return format.width * format.height; }

// libv4l2 in the voice media module, loaded by v4l2_layer before any device is touched.
const media_libs::Api& v4l2_libs() { return **media_libs::seam.module(); }

// An open device, closed with it.
class Fd {
public:
    // Non-blocking, as in V4l2Layer::open. A failed open leaves a negative descriptor, which ok
    // reports and the destructor leaves alone.
    explicit Fd(const std::string& path) : fd_(v4l2_libs().v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK)) {}
    ~Fd() {
        if (fd_ >= 0) v4l2_libs().v4l2_close(fd_);
    }
    // A copy would close the same descriptor twice.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    bool ok() const { return fd_ >= 0; }
    template <class T>
    bool query(unsigned long request, T& value) const {
        // Repeats a call that a signal interrupted; another error returns false. The enumeration
        // loops below depend on this, since they take false as the end of the list.
        int result = 0;
        do {
            result = v4l2_libs().v4l2_ioctl(fd_, request, &value);
        } while (result < 0 && errno == EINTR);
        return result == 0;
    }

private:
    int fd_;
};

// Asks for index 0, 1, 2 and so on until the driver refuses one. An empty result is possible: such
// a format is never fast, and open then leaves the rate alone.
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
            // A stepwise or continuous range is described by a single entry. Its minimum is the
            // shortest time per frame, so the fastest rate stands for the whole range, and asking
            // for further indexes has no use.
            intervals.push_back({interval.stepwise.min.numerator, interval.stepwise.min.denominator});
            break;
        }
    }
    return intervals;
}

// Three nested enumerations: pixel formats, their picture sizes, and the intervals of each size.
// The order of the result matters, because Chosen::format is an index into it and choose_format
// keeps the earlier of two equals.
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
            // For a size range, discrete is the wrong union member, so both values are replaced by
            // the largest size. Only that one size is listed, and the loop ends after it.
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

// Owns the descriptor it is given and closes it on destruction. Width and height are those the
// driver settled on, which the reader uses to size its buffer.
class V4l2Stream final : public Stream {
public:
    V4l2Stream(int fd, uint32_t width, uint32_t height) : fd_(fd), width_(width), height_(height) {}
    ~V4l2Stream() override { v4l2_libs().v4l2_close(fd_); }

    // Waits in poll, because the descriptor is non-blocking. Interrupted waits and a read with
    // nothing ready count as a timeout, so the caller tries again; other failures end the stream.
    // bytes_used is written only when a frame is returned.
    Read read(std::vector<uint8_t>& bgr, uint64_t& bytes_used, std::chrono::milliseconds timeout) override {
        pollfd watched{fd_, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(timeout.count()));
        if (ready == 0 || (ready < 0 && errno == EINTR)) return Read::timeout;
        if (ready < 0 || (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return Read::stopped;
        const auto got = v4l2_libs().v4l2_read(fd_, bgr.data(), bgr.size());
        if (got < 0) return errno == EAGAIN || errno == EINTR ? Read::timeout : Read::stopped;
        bytes_used = static_cast<uint64_t>(got);
        return Read::frame;
    }
    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }

private:
    int fd_;
    uint32_t width_;
    uint32_t height_;
};

// Without the module: no cameras.
class NoCameraModuleLayer final : public Layer {
public:
    std::expected<std::unique_ptr<Stream>, std::string> open(const Device&, const Format&) override {
        return std::unexpected(std::string(kUnavailable));
    }
    std::expected<std::vector<Device>, std::string> list_devices() override {
        return std::unexpected(std::string(kUnavailable));
    }
};

class V4l2Layer final : public Layer {
public:
    std::expected<std::unique_ptr<Stream>, std::string> open(const Device& device, const Format& format) override {
        const int fd = v4l2_libs().v4l2_open(device.path.c_str(), O_RDWR | O_NONBLOCK);
        if (fd < 0) return std::unexpected(std::string(kCannotOpen));
        // Until the V4l2Stream below takes over the descriptor, each failure has to close it here.
        const auto fail = [&] {
            v4l2_libs().v4l2_close(fd);
            return std::unexpected(std::string(kCannotOpen));
        };
        v4l2_format wanted{};
        wanted.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        wanted.fmt.pix.width = static_cast<uint32_t>(format.width);
        wanted.fmt.pix.height = static_cast<uint32_t>(format.height);
        wanted.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
        wanted.fmt.pix.field = V4L2_FIELD_ANY;
        // VIDIOC_S_FMT may succeed with values other than those asked for, so the answer is
        // checked, not just the return code. The limit counts four bytes per pixel, the size after
        // widening: 3840x2160 gives 33,177,600 and just passes.
        if (v4l2_libs().v4l2_ioctl(fd, VIDIOC_S_FMT, &wanted) != 0 || wanted.fmt.pix.pixelformat != V4L2_PIX_FMT_BGR24 ||
            wanted.fmt.pix.width < 2 || wanted.fmt.pix.height < 2 ||
            uint64_t{wanted.fmt.pix.width} * wanted.fmt.pix.height * 4 > kMaxFrameBytes) {
            return fail();
        }
        // The fastest rate the format offers; a refusal keeps the driver's.
        const auto fastest = std::min_element(format.intervals.begin(), format.intervals.end(), [](auto& a, auto& b) {
            // Compares fractions by cross-multiplying in 64 bits, without rounding. For 1/30
            // against 1/15 it tests 1*15 < 1*30, so 1/30 is the shorter interval.
            return uint64_t{a.numerator} * b.denominator < uint64_t{b.numerator} * a.denominator;
        });
        if (fastest != format.intervals.end()) {
            v4l2_streamparm parm{};
            parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            parm.parm.capture.timeperframe = {fastest->numerator, fastest->denominator};
            v4l2_libs().v4l2_ioctl(fd, VIDIOC_S_PARM, &parm);
        }
        // Passes on the size the driver answered, which can differ from the one in format.
        return std::make_unique<V4l2Stream>(fd, wanted.fmt.pix.width, wanted.fmt.pix.height);
    }

    // Fails only when /dev cannot be listed. Nodes that cannot be opened or queried are skipped,
    // so a computer without cameras gives an empty list.
    std::expected<std::vector<Device>, std::string> list_devices() override {
        std::vector<std::filesystem::path> nodes;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
            if (entry.path().filename().string().starts_with("video")) nodes.push_back(entry.path());
        }
        if (error) return std::unexpected(std::string(kUnavailable));
        // Directory order is unspecified; sorting makes the list repeatable. The order is that of
        // text, so video10 comes before video2.
        std::sort(nodes.begin(), nodes.end());
        std::vector<Device> devices;
        for (const auto& node : nodes) {
            Fd fd(node.string());
            v4l2_capability capability{};
            if (!fd.ok() || !fd.query(VIDIOC_QUERYCAP, capability)) continue;
            // One physical device can have several nodes. capabilities covers the whole device,
            // device_caps just this node, so the latter is used when the driver fills it in.
            // Otherwise a metadata node could pass for a camera.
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
        // Tests numerator/denominator <= 1/29 without dividing. 1001/30000 gives 29029 <= 30000
        // and is fast; 1/25 gives 29 <= 25 and is not. A zero denominator never counts.
        return i.denominator != 0 && uint64_t{i.numerator} * 29 <= i.denominator;
    });
}

std::unique_ptr<Layer> v4l2_layer() {
    // V4l2Layer relies on this check, as v4l2_libs dereferences the module.
    if (!media_libs::seam.module()) return std::make_unique<NoCameraModuleLayer>();
    return std::make_unique<V4l2Layer>();
}

uint64_t camera_id(const Device& device) {
    // The by-id name is preferred because it does not depend on the node number. Without one, the
    // bus info ties the number to the port the camera is plugged into.
    const uint64_t hash = device.by_id.empty() ? fnv1a(device.bus_info + device.card) : fnv1a(device.by_id);
    return hash == 0 ? 1 : hash;
}

// One pass tracks two candidates: the best within the limit and the smallest overall. With a limit
// of 1280x720 and the formats 1920x1080 at 1/30, 1280x720 at 1/10 and 640x480 at 1/30, the second
// becomes best first, then the third replaces it because it is fast. If nothing fits, the smallest
// is returned although it exceeds the limit.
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

// Returns the first device whose hash matches, moved out of the fresh list. An error from listing
// is passed on unchanged, so it stays distinct from kNotConnected.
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
    // The limit stands in when no format is usable; open reports kCannotOpen in the same case.
    if (!chosen) return std::pair{max_width, max_height};
    return std::pair{chosen->width, chosen->height};
}

bool frame_bytes_valid(uint64_t bytes_used, uint64_t buffer_length) {
    return bytes_used > 0 && bytes_used <= buffer_length && bytes_used <= kMaxFrameBytes;
}

void widen_bgr(const uint8_t* bgr, size_t pixels, uint8_t* bgra) {
    // Pixel 1 goes from bytes 3 to 5 into bytes 4 to 6, with 255 in byte 7. The ranges must not
    // overlap: writing pixel 0 already fills byte 3, where the input keeps pixel 1.
    for (size_t i = 0; i < pixels; ++i) {
        bgra[4 * i] = bgr[3 * i];
        bgra[4 * i + 1] = bgr[3 * i + 1];
        bgra[4 * i + 2] = bgr[3 * i + 2];
        bgra[4 * i + 3] = 255;
    }
}

Watch::Watch(std::unique_ptr<Stream> stream, CameraSink sink) : stream_(std::move(stream)), sink_(std::move(sink)) {
    // Started in the body, after all members are initialised, because run uses them at once.
    thread_ = std::thread([this] {
        util::set_current_thread_name("kestrava-camera");
        run();
    });
}

Watch::~Watch() {
    // The flag is seen after the current read, which waits in steps of 100 ms. The join has to
    // finish before the members go, since the thread uses the stream and the sink.
    quit_ = true;
    thread_.join();
}

void Watch::run() {
    // One buffer for the whole capture, with room for exactly one BGR24 picture; 640x480 takes
    // 921,600 bytes.
    std::vector<uint8_t> bgr(size_t{stream_->width()} * stream_->height() * 3);
    while (!quit_) {
        uint64_t bytes_used = 0;
        const auto read = stream_->read(bgr, bytes_used, std::chrono::milliseconds(100));
        if (read == Stream::Read::stopped) {
            util::log::logger("voice::screen::camera")->warn("voice camera: the camera stopped (unplugged or failed)");
            sink_.stopped->store(true);
            return;
        }
        if (read == Stream::Read::frame) deliver(bgr, bytes_used);
    }
}

void Watch::deliver(const std::vector<uint8_t>& bgr, uint64_t bytes_used) {
    // The exchange claims the single slot. If it was already taken, the picture is dropped here,
    // before the costly widening. Once claimed, each path that sends nothing must clear busy
    // again, or no later picture would get through.
    if (sink_.stopped->load() || sink_.busy->exchange(true)) return;
    const uint32_t width = stream_->width();
    const uint32_t height = stream_->height();
    const uint64_t pixels = uint64_t{width} * height;
    // Only a complete picture passes: a short read would leave old bytes from the previous picture
    // in the rest of the buffer.
    if (!frame_bytes_valid(bytes_used, bgr.size()) || bytes_used != pixels * 3 || pixels * 4 > kMaxFrameBytes) {
        sink_.busy->store(false);
        return;
    }
    std::vector<uint8_t> buffer;
    {
        // The lock covers just the move of one buffer, not the widening. An empty spare list is
        // fine: resize then allocates.
        std::lock_guard lock(*sink_.spare_mutex);
        if (!sink_.spare->empty()) {
            buffer = std::move(sink_.spare->back());
            sink_.spare->pop_back();
        }
    }
    buffer.resize(pixels * 4);
    widen_bgr(bgr.data(), pixels, buffer.data());
    // After a successful send busy stays set, and the consumer clears it.
    if (!sink_.try_send(screen::RawFrame{std::move(buffer), width * 4, width, height})) sink_.busy->store(false);
}

// Takes the device list, the format choice and the opening in turn, and returns the first error
// met. Capture is already running when the Watch is returned.
std::expected<std::unique_ptr<Watch>, std::string> open(Layer& layer, uint64_t camera, uint32_t max_width,
                                                        uint32_t max_height, CameraSink sink) {
    auto device = find_device(layer, camera);
    if (!device) return std::unexpected(device.error());
    const auto chosen = choose_format(*device, max_width, max_height);
    if (!chosen) return std::unexpected(std::string(kCannotOpen));
    auto stream = layer.open(*device, device->formats[chosen->format]);
    if (!stream) return std::unexpected(stream.error());
    return std::make_unique<Watch>(std::move(*stream), std::move(sink));
}

}  // namespace voice::screen::camera
