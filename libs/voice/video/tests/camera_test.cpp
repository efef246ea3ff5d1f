/*
 * Tests camera listing, format choice and capture against a scripted device layer, plus one check
 * on the machine's real V4L2 devices. FakeLayer gives each stream it opens the same Script, so a
 * test fills the script, opens a capture and watches the CameraSink. Frames reach the sink from
 * another thread, so the capture tests poll atomics with a deadline. The script and the sink's
 * callback have to be in place before open.
 */
#include "voice/video/camera.hpp"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <deque>
#include <thread>

namespace voice::screen::camera {
namespace {

// Intervals are seconds per frame as a fraction, so {1, 30} is 30 frames per second.
const std::vector<FrameInterval> k30{{1, 30}};
const std::vector<FrameInterval> k15{{1, 15}};

// Hands out scripted reads: a frame (its BGR bytes and the size the device
// claims), or the device going away. Reads past the script time out.
struct Script {
    // Guards frames and unplug_after, which the reading thread uses while a test may still be
    // filling them. reads is atomic so that tests can poll it without the lock.
    std::mutex mutex;
    std::deque<std::pair<std::vector<uint8_t>, uint64_t>> frames;
    bool unplug_after = false;
    std::atomic<int> reads{0};
};

// Answers at once and ignores the timeout, so an empty script makes the reader loop quickly
// instead of waiting.
class FakeStream final : public Stream {
public:
    FakeStream(std::shared_ptr<Script> script, uint32_t width, uint32_t height)
        : script_(std::move(script)), width_(width), height_(height) {}
    Read read(std::vector<uint8_t>& bgr, uint64_t& bytes_used, std::chrono::milliseconds) override {
        std::lock_guard lock(script_->mutex);
        ++script_->reads;
        // Unplugging shows only after the queued frames are used up, so they are delivered first.
        if (script_->frames.empty()) {
            if (script_->unplug_after) return Read::stopped;
            return Read::timeout;
        }
        auto [bytes, used] = std::move(script_->frames.front());
        script_->frames.pop_front();
        // The copy is limited to both buffers, while bytes_used repeats whatever size the script
        // claims. That lets a test report more bytes than the buffer holds without writing past
        // it.
        std::copy_n(bytes.begin(), std::min(bytes.size(), bgr.size()), bgr.begin());
        bytes_used = used;
        return Read::frame;
    }
    uint32_t width() const override { return width_; }
    uint32_t height() const override { return height_; }

private:
    std::shared_ptr<Script> script_;
    uint32_t width_, height_;
};

// open ignores which device was asked for and takes only the size from the format. Setting error
// makes listing fail with that text.
class FakeLayer final : public Layer {
public:
    std::vector<Device> devices;
    std::optional<std::string> error;
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::expected<std::vector<Device>, std::string> list_devices() override {
        if (error) return std::unexpected(*error);
        return devices;
    }
    std::expected<std::unique_ptr<Stream>, std::string> open(const Device&, const Format& format) override {
        return std::make_unique<FakeStream>(script, static_cast<uint32_t>(format.width), static_cast<uint32_t>(format.height));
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
        // A reference, so the devices are named variables that outlive the loop.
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
    // The only format is one pixel wide and is not accepted, which leaves nothing to choose.
    EXPECT_FALSE(choose_format(device({{V4L2_PIX_FMT_YUYV, 1, 480, k30}}), 1280, 720).has_value());
    // The limit for fast lies above 28.5 and at or below 29 frames per second: {1, 29} passes,
    // while {1, 28} and {2, 57}, which is 28.5, do not.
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
    // 42 is no listed camera's number, so the lookup itself fails.
    EXPECT_EQ(size(layer, 42, 1280, 720).error(), "The selected camera is not connected");
    // A listing failure must come through with its own text and not be reported as a missing
    // camera.
    layer.error = kUnavailable;
    EXPECT_EQ(find_device(layer, first).error(), "Cameras are unavailable on this computer");
}

// A frame must have at least one byte and fit its buffer. The last two lines show a fixed ceiling
// of 33,177,600 bytes that holds even when the buffer is larger.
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
    // With no cameras the loop checks nothing, and the test still passes.
    for (const auto& d : *devices) EXPECT_TRUE(d.path.starts_with("/dev/video"));
}

// Polls until the condition holds, or gives up after ten seconds so that a stuck capture fails the
// test instead of hanging it.
template <class Condition>
bool eventually(Condition condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(CameraCapture, FramesArriveOneAtATimeAsBgraAndUnplugStops) {
    FakeLayer layer;
    layer.devices = {device({{V4L2_PIX_FMT_YUYV, 4, 2, k30}})};
    // 4 x 2 pixels at three bytes each, 24 in all.
    const std::vector<uint8_t> bgr{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    {
        std::lock_guard lock(layer.script->mutex);
        layer.script->frames.push_back({bgr, 24});
        layer.script->frames.push_back({bgr, 24});  // dropped: the first is still waiting
        layer.script->unplug_after = true;
    }
    std::mutex mutex;
    std::vector<screen::RawFrame> received;
    CameraSink sink;
    sink.try_send = [&](screen::RawFrame&& frame) {
        std::lock_guard lock(mutex);
        received.push_back(std::move(frame));
        // busy is deliberately left set here, so the consumer counts as occupied and the second
        // frame has nowhere to go.
        return true;
    };
    auto watch = open(layer, camera_id(layer.devices[0]), 1280, 720, sink);
    ASSERT_TRUE(watch.has_value()) << watch.error();
    ASSERT_TRUE(eventually([&] { return sink.stopped->load(); }));
    // The watch is released before received is read without the lock, so this relies on no further
    // try_send call after the reset.
    watch->reset();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].width, 4u);
    // Four pixels of four bytes, with no row padding. The pixel check below shows 255 added as
    // alpha after each BGR triple.
    EXPECT_EQ(received[0].stride, 16u);
    EXPECT_EQ((std::vector<uint8_t>(received[0].pixels.begin(), received[0].pixels.begin() + 8)),
              (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_TRUE(sink.busy->load());
}

TEST(CameraCapture, AFreedConsumerGetsTheNextFrameInASpareBuffer) {
    FakeLayer layer;
    layer.devices = {device({{V4L2_PIX_FMT_YUYV, 2, 2, k30}})};
    CameraSink sink;
    std::vector<uint8_t> spare;
    spare.reserve(1000);
    // Moving a vector keeps its allocation, so this address identifies the buffer later. Its 1,000
    // bytes of capacity exceed the 16 that a 2 x 2 BGRA picture needs, so it can be filled without
    // reallocating.
    const auto* spare_data = spare.data();
    sink.spare->push_back(std::move(spare));
    std::atomic<int> frames{0};
    const uint8_t* first_data = nullptr;
    sink.try_send = [&](screen::RawFrame&& frame) {
        if (frames++ == 0) first_data = frame.pixels.data();
        // Clearing busy is what lets the next frame through; without it only one of the three
        // would arrive.
        sink.busy->store(false);  // taken at once
        return true;
    };
    {
        std::lock_guard lock(layer.script->mutex);
        // A 2 x 2 BGR buffer holds 12 bytes, so a claimed 13 is invalid.
        layer.script->frames.push_back({std::vector<uint8_t>(12, 9), 13});  // more than the buffer: dropped
        for (int i = 0; i < 3; ++i) layer.script->frames.push_back({std::vector<uint8_t>(12, 9), 12});
    }
    auto watch = open(layer, camera_id(layer.devices[0]), 640, 480, sink);
    ASSERT_TRUE(watch.has_value());
    // The script has four entries, so a fifth read means the reader is done with them all. Waiting
    // for it gives a wrongly accepted frame the chance to show up in the count.
    ASSERT_TRUE(eventually([&] { return frames.load() == 3 && layer.script->reads.load() > 4; }));
    EXPECT_EQ(frames.load(), 3);
    EXPECT_EQ(first_data, spare_data);
    EXPECT_EQ(open(layer, 1234, 640, 480, sink).error(), "The selected camera is not connected");
}

}  // namespace
}  // namespace voice::screen::camera
