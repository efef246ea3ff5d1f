// A call grid frame in which nine camera tiles each get a new 1280 × 720
// picture, against uploading the same nine pictures through the texture
// manager alone (a frame that draws nothing else): the demo world's voice
// page with a connected call of nine people with cameras, their feeds
// given a new picture before each frame. Run it on an X display
// (tests/support/run-under-xvfb).
//
// Budget: the grid frame costs at most 1.2× the bare uploads, both measured
// alternately in one run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "call/call_state.hpp"
#include "call/voice_call.hpp"
#include "signed_in_window.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"
#include "voice/session/camera_feeds.hpp"
#include "voice/video/output.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudgetRatio = 1.2;
constexpr discord::model::Id kDemoVoice{16};
constexpr std::uint32_t kWidth = 1280, kHeight = 720;
constexpr int kCameras = 9;

bench_support::SignedInWindow* world = nullptr;

// Nine people with cameras in the demo's voice channel, each feed with a picture of its own shade.
struct CameraCall {
    std::shared_ptr<voice::CameraFeeds> feeds = std::make_shared<voice::CameraFeeds>();
    std::vector<std::shared_ptr<voice::video_receive::Output>> outputs;
    std::vector<voice::video_receive::PixelBuffer> pictures;
    std::uint64_t sequence = 0;

    explicit CameraCall(kestrava::App& app) {
        const auto guild = app.store().channels.at(kDemoVoice).guild_id;
        auto call = kestrava::call::new_call(guild, kDemoVoice, app.now(), app.store().session_id);
        call.connected = true;
        call.first_connected_at = call.connected_at = app.now();
        app.voice_call().current = std::move(call);
        kestrava::call::publish_call(app);
        std::vector<discord::model::Id> people;
        for (int i = 0; i < kCameras; ++i) {
            const discord::model::Id user(9000 + static_cast<std::uint64_t>(i));
            people.push_back(user);
            app.store().voice_states[{kDemoVoice, user}].self_video = true;
            outputs.push_back(feeds->add(user.get()));
            pictures.push_back(std::make_shared<std::vector<std::uint8_t>>(std::size_t{kWidth} * kHeight * 4,
                                                                          static_cast<std::uint8_t>(40 + 20 * i)));
        }
        app.store().voice_channel_users[kDemoVoice] = std::move(people);
        app.call().video.feeds = feeds;
        app.select_channel(guild, kDemoVoice);
    }
    // A new picture in every feed, as nine decoders would leave them.
    void publish() {
        ++sequence;
        for (int i = 0; i < kCameras; ++i) outputs[i]->publish(pictures[i], sequence, kWidth, kHeight);
    }
};

// The same nine pictures set into nine textures, uploaded by an otherwise empty frame.
struct BareUploads {
    std::vector<ondrel::TextureId> textures;
    void upload(const std::vector<voice::video_receive::PixelBuffer>& pictures) {
        world->window->frame([&](const kestrava::window::Window::NextPass&) {
            auto& manager = kestrava::ui::context().textures();
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                ondrel::image::ColorImage image;
                image.size = {kWidth, kHeight};
                image.rgba = *pictures[i];
                if (textures.size() <= i)
                    textures.push_back(manager.alloc("bench-camera-" + std::to_string(i), std::move(image)));
                else manager.set(textures[i], {.image = std::move(image)});
            }
        });
    }
};

using bench_support::median;

void BM_GridWithNewPictures(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    CameraCall call(*world->app);
    for (auto _ : state) {
        call.publish();
        world->frame();
    }
}

void BM_UploadsAlone(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    CameraCall call(*world->app);
    BareUploads bare;
    for (auto _ : state) bare.upload(call.pictures);
}

}  // namespace

BENCHMARK(BM_GridWithNewPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadsAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench_support::run_signed_in(argc, argv, world, [](bench_support::SignedInWindow& signed_in) {
        CameraCall call(*signed_in.app);
        BareUploads bare;
        for (int settle = 0; settle < 10; ++settle) signed_in.frame();
        std::vector<double> grid, uploads;
        const auto timed = [](std::vector<double>& into, const auto& run) {
            const auto start = Clock::now();
            run();
            world->window->present();
            into.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        };
        for (int round = 0; round < 100; ++round) {
            timed(grid, [&] {
                call.publish();
                signed_in.frame();
            });
            timed(uploads, [&] { bare.upload(call.pictures); });
        }
        const double ratio = median(grid) / median(uploads);
        std::printf("grid frame with nine new 1280x720 pictures %.2f ms, the nine uploads alone %.2f ms (medians), "
                    "ratio %.2f (budget %.1f) %s\n",
                    median(grid), median(uploads), ratio, kBudgetRatio, ratio <= kBudgetRatio ? "ok" : "OVER");
    });
}
