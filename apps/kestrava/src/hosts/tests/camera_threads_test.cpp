// The camera test's thread bodies: which camera the capture starts, the
// answer without one, and the one redraw each asks for.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/camera_test.hpp"

namespace {

using namespace kestrava::camera;

struct Opened final : CameraCapture {
    std::string id;
    explicit Opened(std::string i) : id(std::move(i)) {}
};

TEST(CameraThreads, TheCaptureStartsTheChosenCameraElseTheFirstListed) {
    const CameraList two{{"camera:11", "Front"}, {"camera:22", "Back"}};
    struct Case {
        const char* name;
        std::optional<std::string> chosen;
        CameraList listed;
        std::optional<std::string> opened;  // none: the error
        int listings;
    } cases[] = {
        {"none chosen, two attached", std::nullopt, two, "camera:11", 1},
        {"an empty choice is none", std::string(), two, "camera:11", 1},
        {"the chosen one, unlisted", std::string("camera:22"), two, "camera:22", 0},
        {"none attached", std::nullopt, {}, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int listings = 0, opens = 0, redraws = 0;
        const CameraSource source{.list =
                                      [&] {
                                          ++listings;
                                          return c.listed;
                                      },
                                  .open = [&](const std::string& id) -> CameraOpened {
                                      ++opens;
                                      return std::make_shared<Opened>(id);
                                  },
                                  .wake = [&] { ++redraws; }};
        const auto channel = std::make_shared<Channel<CameraOpened>>();
        capture_thread(channel, c.chosen, source);
        auto result = channel->take();
        ASSERT_TRUE(result);
        EXPECT_EQ(listings, c.listings);
        EXPECT_EQ(redraws, 1);
        if (c.opened) {
            ASSERT_TRUE(*result);
            EXPECT_EQ(dynamic_cast<Opened&>(***result).id, *c.opened);
        } else {
            ASSERT_FALSE(*result);
            EXPECT_EQ(result->error(), kNoCameraConnected);
            EXPECT_EQ(opens, 0);
        }
    }
}

TEST(CameraThreads, TheListingSendsOneListAndTheOnceOnlyRedrawFiresOnce) {
    int redraws = 0;
    const auto channel = std::make_shared<Channel<CameraList>>();
    device_list_thread(channel, {.list = [] { return CameraList{{"camera:5", "Desk"}}; },
                                 .open = nullptr,
                                 .wake = [&] { ++redraws; }});
    EXPECT_EQ(channel->take(), (CameraList{{"camera:5", "Desk"}}));
    EXPECT_FALSE(channel->take()) << "taken once";
    EXPECT_EQ(redraws, 1);

    const auto once = redraw_once([&] { ++redraws; });
    once();
    once();
    EXPECT_EQ(redraws, 2);
    const auto every = redraw_callback([&] { ++redraws; });
    every();
    every();
    EXPECT_EQ(redraws, 4);
}

}  // namespace
