/*
 * Runs camera shares against a fake device, from the offered id to the closed stream. FakeLayer
 * lists one camera and hands out grey pictures, and its shared Camera counts the open streams, so
 * a test can tell when the device was let go. CamerasOn sets the global flag for its scope;
 * without it the listing is empty and starting is refused. Previews and encoded frames arrive
 * while the test runs on, so it waits for them on a condition variable for at most five seconds
 * instead of sleeping.
 */
#include "voice/screen/call_sources.hpp"
#include "voice/screen/camera_share.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <vector>

#include "fake_camera.hpp"

namespace voice::screen {
namespace {

using testing::CamerasOn;
using testing::FakeLayer;

using namespace std::chrono_literals;

TEST(CameraShare, SizeFromTheCamerasPicture) {
    const struct {
        // The sizes bear out a fit into 3840 x 720 that keeps the aspect, does not enlarge and
        // rounds down to even numbers: 7680 x 720 is halved to 3840 x 360, and 1663 becomes 1662.
        uint32_t width, height, shared_width, shared_height;
    } cases[] = {{1920, 1080, 1280, 720}, {640, 480, 640, 480}, {1552, 1552, 720, 720},
                 {7680, 720, 3840, 360},  {3, 3, 2, 2},        {1663, 720, 1662, 720}};
    for (const auto& c : cases)
        EXPECT_EQ(camera_share_size(c.width, c.height), std::pair(c.shared_width, c.shared_height))
            << c.width << " x " << c.height;
}

TEST(CallSources, CamerasOnlyWhileTurnedOnAndThumbnailsOnlyOfScreens) {
    FakeLayer layer;
    EXPECT_TRUE(voice::cameras(layer).empty());
    {
        CamerasOn on;
        EXPECT_EQ(voice::cameras(layer), (std::vector<std::pair<std::string, std::string>>{{layer.id(), "Example Cam"}}));
    }
    for (const char* id : {"display:0", "camera:3", "screen:1", "window:"})
        EXPECT_FALSE(voice::screen_thumbnail(id, 320)) << id;
}

TEST(CameraShare, RefusedStarts) {
    FakeLayer layer;
    EXPECT_EQ(start_camera(layer.id(), {}, layer).error(), kCamerasOff);  // before the camera is touched
    // With the flag on, the remaining refusals come from the id: a wrong prefix first, then a
    // camera id that no listed device has.
    CamerasOn on;
    EXPECT_EQ(start_camera("display:1", {}, layer).error(), kUnknownCamera);
    EXPECT_EQ(start_camera("camera:12345", {}, layer).error(), camera::kNotConnected);
}

// However the share ends (its call told the worker to stop, or the camera went
// away), the device closes, the encoder's frames end and the preview empties.
TEST(CameraShare, PreviewsThenEncodesWhileSendingAndEndsItAll) {
    CamerasOn on;
    const struct {
        const char* name;
        void (*end)(FakeLayer&, Worker&);
    } endings[] = {
        {"the call ended", [](FakeLayer&, Worker& worker) { worker.stop = true; }},
        {"unplugged", [](FakeLayer& layer, Worker&) { layer.camera->unplugged = true; }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        FakeLayer layer;
        // Declared before the share, so they are destroyed after it; its callback refers to them.
        std::mutex mutex;
        std::condition_variable changed;
        int previews = 0;
        auto share = start_camera(
            layer.id(),
            [&] {
                std::lock_guard lock(mutex);
                ++previews;
                changed.notify_all();
            },
            layer);
        ASSERT_TRUE(share) << share.error();
        EXPECT_TRUE(layer.camera->open());
        auto& worker = *(*share)->worker();
        // 320 x 240 is under the size limits, so the format's own size is kept, and its 1/30 s
        // interval gives 30 frames a second.
        EXPECT_EQ(worker.settings.width, 320u);
        EXPECT_EQ(worker.settings.height, 240u);
        EXPECT_EQ(worker.settings.fps, 30u);
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return previews >= 1; })) << "the first picture is previewed";
        }
        const auto preview = (*share)->preview()->latest();
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->width, 320u);

        // Nothing is encoded until the call lets the worker send; then a keyframe comes first.
        EXPECT_FALSE(worker.frames.try_receive());
        // Asked for before sending is allowed, so the first frame let through can already be the
        // keyframe.
        worker.keyframe_request = true;
        worker.send = true;
        worker.frames.set_waker([&] { changed.notify_all(); });
        std::vector<EncodedFrame> encoded;
        {
            // The predicate empties the queue itself and runs once before waiting, so frames
            // queued before the waker was set are counted too.
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, 5s, [&] {
                while (auto frame = worker.frames.try_receive()) encoded.push_back(std::move(*frame));
                return encoded.size() >= 3;
            }));
        }
        EXPECT_TRUE(encoded.front().keyframe);
        EXPECT_FALSE(encoded.front().data.empty());
        {
            std::lock_guard lock(mutex);
            EXPECT_EQ(previews, 1) << "pictures nobody asked to see are not previewed";
        }
        // A view that shows the preview asks for the next picture.
        (*share)->preview_wanted() = true;
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return previews >= 2; })) << "the asked-for picture";
        }

        ending.end(layer, worker);
        // This is the only wait after the ending: the checks below look once, so they rely on the
        // frames and the preview having ended by the time the device is closed.
        EXPECT_TRUE(layer.camera->wait_stopped(5s)) << "the device is closed";
        while (worker.frames.try_receive()) {
        }
        EXPECT_TRUE(worker.frames.closed()) << "the encoder's frames end";
        EXPECT_FALSE((*share)->preview()->latest()) << "no preview picture is left";
        share->reset();  // the ended share goes quietly
    }
}

// A share let go of in the background (as the preview is when the call's
// camera starts) has closed its device before the next start opens it.
TEST(CameraShare, AClosingShareLetsGoOfTheDeviceBeforeTheNextStartOpensIt) {
    CamerasOn on;
    FakeLayer layer;
    auto share = start_camera(layer.id(), {}, layer);
    ASSERT_TRUE(share) << share.error();
    for (int round = 0; round < 5; ++round) {
        // The next start follows at once, without the test waiting for this close, so the two
        // would overlap on the device if nothing held the start back.
        close_in_background(std::move(*share));
        share = start_camera(layer.id(), {}, layer);
        ASSERT_TRUE(share) << share.error();
        EXPECT_TRUE(layer.camera->open());
    }
    EXPECT_EQ(layer.opened_while_open.load(), 0);
    close_in_background(std::move(*share));
    EXPECT_TRUE(layer.camera->wait_stopped(5s)) << "the last one closes too";
}

}  // namespace
}  // namespace voice::screen
