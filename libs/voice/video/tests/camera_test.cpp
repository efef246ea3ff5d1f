#include "voice/video/camera.hpp"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

namespace voice::screen::camera {
namespace {

const std::vector<FrameInterval> k30{{1, 30}};
const std::vector<FrameInterval> k15{{1, 15}};

class FakeLayer final : public Layer {
public:
    std::vector<Device> devices;
    std::optional<std::string> error;
    std::expected<std::vector<Device>, std::string> list_devices() override {
        if (error) return std::unexpected(*error);
        return devices;
    }
};

Device device(std::vector<Format> formats, std::string by_id = "usb-Example_Cam-video-index0") {
    return Device{"/dev/video0", std::move(by_id), "usb-0000:00:14.0-1", "Example Cam", std::move(formats)};
}

TEST(Camera, ChooseFormat) {
    const Device three = device({{V4L2_PIX_FMT_YUYV, 640, 480, k30},
                                 {V4L2_PIX_FMT_MJPEG, 1280, 720, k30},
                                 {V4L2_PIX_FMT_MJPEG, 1920, 1080, k30}});
    const Device slow_large = device({{V4L2_PIX_FMT_YUYV, 1280, 720, k15}, {V4L2_PIX_FMT_MJPEG, 960, 540, k30}});
    struct Case {
        const char* name;
        const Device& device;
        uint32_t max_width, max_height;
        uint32_t width, height;
    };
    for (const Case& c : {Case{"fits 1280 x 720", three, 1280, 720, 1280, 720},
                          Case{"nothing fits: smallest", three, 320, 240, 640, 480},
                          Case{"30 fps beats a larger 15 fps", slow_large, 1280, 720, 960, 540}}) {
        const auto chosen = choose_format(c.device, c.max_width, c.max_height);
        ASSERT_TRUE(chosen.has_value()) << c.name;
        EXPECT_EQ((std::pair{chosen->width, chosen->height}), (std::pair{c.width, c.height})) << c.name;
    }
    EXPECT_FALSE(choose_format(device({{V4L2_PIX_FMT_YUYV, 1, 480, k30}}), 1280, 720).has_value());
    EXPECT_TRUE((Format{0, 2, 2, {{1, 29}}}.fast()));
    EXPECT_FALSE((Format{0, 2, 2, {{1, 28}, {2, 57}}}.fast()));
}

TEST(Camera, NumbersFindAndSize) {
    FakeLayer layer;
    layer.devices = {device({{V4L2_PIX_FMT_MJPEG, 1280, 720, k30}}), device({}, "")};
    const uint64_t first = camera_id(layer.devices[0]);
    const uint64_t second = camera_id(layer.devices[1]);
    EXPECT_NE(first, second);
    // FNV-1a 64 of the empty text is its offset basis.
    EXPECT_EQ(camera_id(Device{"", "", "", "", {}}), 0xcbf29ce484222325ULL);
    EXPECT_EQ(size(layer, first, 1920, 1080), (std::pair{1280u, 720u}));
    EXPECT_EQ(size(layer, second, 1280, 720), (std::pair{1280u, 720u}));  // no formats: the limit
    EXPECT_EQ(size(layer, 42, 1280, 720).error(), "The selected camera is not connected");
    layer.error = kUnavailable;
    EXPECT_EQ(find_device(layer, first).error(), "Cameras are unavailable on this computer");
}

TEST(Camera, FrameBytesChecks) {
    EXPECT_TRUE(frame_bytes_valid(614'400, 614'400));
    EXPECT_FALSE(frame_bytes_valid(614'401, 614'400));
    EXPECT_FALSE(frame_bytes_valid(0, 614'400));
    EXPECT_TRUE(frame_bytes_valid(33'177'600, 40'000'000));
    EXPECT_FALSE(frame_bytes_valid(33'177'601, 40'000'000));
}

TEST(Camera, TheRealLayerListsWhatThisMachineHas) {
    const auto devices = v4l2_layer()->list_devices();
    ASSERT_TRUE(devices.has_value());  // an empty list in a container
    for (const auto& d : *devices) EXPECT_TRUE(d.path.starts_with("/dev/video"));
}

}  // namespace
}  // namespace voice::screen::camera
