// The call grid's own frame, in which nine camera tiles each get a new
// 1280 × 720 picture, against uploading the same nine pictures through the
// texture manager alone: the voice page's grid of nine tiles (the grid view
// with its tiles, names and plates) drawn in an otherwise empty frame by the
// same painter, the feeds given a new picture before each frame, against the
// same empty frame in which the nine new pictures are only uploaded whole
// through the video path the grid's cameras take (the grid's textures take
// each picture scaled down to the size its tile shows; both scale or copy
// inside the measured frame, into the buffer of the last upload). The whole
// signed-in window on the voice page with that call is printed beside, for
// reference. Run it on an X display (tests/support/run-under-xvfb).
//
// Budget: the grid frame costs at most 1.2× the bare uploads, read as the
// process's CPU time per frame (all threads; the wall time printed beside),
// both measured alternately in one run after the same warm-up, each after
// two unmeasured frames of its kind, and finished to the screen the same way
// (swap, then glFinish). The process allocates as the program does (mimalloc
// with the program's options), and each kind's page faults a frame are
// printed beside: pages the allocator handed back between frames fault in
// anew when a frame takes them again.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <epoxy/gl.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "allocator_options.hpp"
#include "call/call_state.hpp"
#include "call/host.hpp"
#include "call/video_grid.hpp"
#include "call/voice_call.hpp"
#include "overlays/camera_textures.hpp"
#include "signed_in_window.hpp"
#include "style/theme.hpp"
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
constexpr int kWarmUpFrames = 10;
constexpr int kRounds = 100;

bench_support::SignedInWindow* world = nullptr;

// The person with the i-th camera.
std::uint64_t camera_user(int i) { return 9000 + static_cast<std::uint64_t>(i); }

// A decoded camera picture of one grey shade, opaque as decoded pictures are.
voice::video_receive::PixelBuffer opaque_picture(std::uint8_t shade) {
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t{kWidth} * kHeight * 4, shade);
    for (std::size_t alpha = 3; alpha < pixels->size(); alpha += 4) (*pixels)[alpha] = 255;
    return pixels;
}

// Nine people with cameras in the demo's voice channel, each feed with a picture of its own shade.
struct CameraCall {
    std::shared_ptr<voice::CameraFeeds> feeds = std::make_shared<voice::CameraFeeds>();
    std::vector<std::shared_ptr<voice::video_receive::Output>> outputs;
    std::vector<voice::video_receive::PixelBuffer> pictures;
    std::uint64_t sequence = 0;
    std::optional<discord::model::Id> guild;

    explicit CameraCall(kestrava::App& app) : guild(app.store().channels.at(kDemoVoice).guild_id) {
        auto call = kestrava::call::new_call(guild, kDemoVoice, app.now(), app.store().session_id);
        call.connected = true;
        call.first_connected_at = call.connected_at = app.now();
        app.voice_call().current = std::move(call);
        kestrava::call::publish_call(app);
        std::vector<discord::model::Id> people;
        for (int i = 0; i < kCameras; ++i) {
            const discord::model::Id user(camera_user(i));
            people.push_back(user);
            app.store().voice_states[{kDemoVoice, user}].self_video = true;
            outputs.push_back(feeds->add(user.get()));
            pictures.push_back(opaque_picture(static_cast<std::uint8_t>(40 + 20 * i)));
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

// Where the voice page puts its grid in the signed-in window: the box around
// the tiles one window frame shows, with the invite button's room below.
kestrava::call_ui::Box voice_page_grid_area(CameraCall& call) {
    std::optional<kestrava::call_ui::Box> tiles;
    kestrava::call_ui::set_grid_hook([&](const kestrava::call_ui::GridResult& grid) {
        for (const auto& [user, box] : grid.shown)
            tiles = tiles ? kestrava::call_ui::Box{std::min(tiles->x0, box.x0), std::min(tiles->y0, box.y0),
                                                   std::max(tiles->x1, box.x1), std::max(tiles->y1, box.y1)}
                          : box;
    });
    call.publish();
    world->frame();
    kestrava::call_ui::set_grid_hook({});
    if (!tiles) return {0, 0, 960, 540};
    return {tiles->x0, tiles->y0, tiles->x1, tiles->y1 + kestrava::call_ui::kInviteReserve};
}

// The grid's own frame: the grid view of the call where the voice page has it
// and nothing else, its tiles taking the feeds' new pictures as the voice page's do.
void grid_frame(CameraCall& call, const kestrava::call_ui::Box& area) {
    call.publish();
    auto& app = *world->app;
    world->window->frame([&](const kestrava::window::Window::NextPass&) {
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("##bench_call_grid", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings);
        kestrava::call_ui::video_grid(app, kestrava::style::current_theme(), area, kDemoVoice, call.guild, true);
        ImGui::End();
    });
}

// The whole signed-in window on the voice page with the call (not the budget).
void window_frame(CameraCall& call) {
    call.publish();
    world->frame();
}

// The same nine pictures uploaded by an otherwise empty frame through the
// video path the grid's cameras take (their shared buffers handed over as
// they are, one video texture a person), each shown at its own size, so the
// texture manager uploads it whole.
struct BareUploads {
    kestrava::overlays::CameraTextures cameras;
    void upload(CameraCall& call) {
        call.publish();
        world->window->frame([&](const kestrava::window::Window::NextPass&) {
            auto& manager = kestrava::ui::context().textures();
            for (int i = 0; i < kCameras; ++i)
                if (const auto texture = cameras.texture(manager, call.feeds, camera_user(i)))
                    manager.show_video(*texture, {kWidth, kHeight});
        });
    }
};

double process_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The process's page faults so far (pages the allocator handed back and takes again fault in anew).
double process_page_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

// Per-frame costs of one kind of frame: the process's CPU time, the wall time
// and the page faults, until on the screen.
struct FrameTimes {
    std::vector<double> cpu_ms, wall_ms, faults;
    double cpu() const { return bench_support::median(cpu_ms); }
    double wall() const { return bench_support::median(wall_ms); }
    double page_faults() const { return bench_support::median(faults); }
};

// One frame finished to the screen: swapped, then waited for.
template <class Frame>
void on_screen(Frame&& frame) {
    frame();
    world->window->present();
    glFinish();
}

// One measured frame after two unmeasured ones of its kind, so it is read in
// its steady state: the tiles fade in and out as the grid comes and goes, so
// a frame right after one of another kind would still draw the other's tiles.
template <class Frame>
void timed(FrameTimes& into, Frame&& frame) {
    for (int unmeasured = 0; unmeasured < 2; ++unmeasured) on_screen(frame);
    const auto wall_start = Clock::now();
    const double cpu_start = process_cpu_ms();
    const double faults_start = process_page_faults();
    on_screen(frame);
    into.cpu_ms.push_back(process_cpu_ms() - cpu_start);
    into.faults.push_back(process_page_faults() - faults_start);
    into.wall_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - wall_start).count());
}

// `frame` and the bare uploads, alternately, after the same warm-up of each.
template <class Frame>
std::pair<FrameTimes, FrameTimes> against_uploads(Frame&& frame, CameraCall& call, BareUploads& bare) {
    const auto uploads = [&] { bare.upload(call); };
    // The toolkit's clock moves a second a frame, so those fades are over by the measured frame.
    world->window->set_frame_time(1.0f);
    for (int warm = 0; warm < kWarmUpFrames; ++warm) {
        on_screen(frame);
        on_screen(uploads);
    }
    FrameTimes framed, uploaded;
    for (int round = 0; round < kRounds; ++round) {
        timed(framed, frame);
        timed(uploaded, uploads);
    }
    return {framed, uploaded};
}

void BM_GridWithNewPictures(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    CameraCall call(*world->app);
    const auto area = voice_page_grid_area(call);
    for (auto _ : state) grid_frame(call, area);
}

void BM_WindowWithNewPictures(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    CameraCall call(*world->app);
    for (auto _ : state) window_frame(call);
}

void BM_UploadsAlone(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    CameraCall call(*world->app);
    BareUploads bare;
    for (auto _ : state) bare.upload(call);
}

}  // namespace

BENCHMARK(BM_GridWithNewPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowWithNewPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadsAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    kestrava::set_allocator_options();
    return bench_support::run_signed_in(argc, argv, world, [](bench_support::SignedInWindow& signed_in) {
        CameraCall call(*signed_in.app);
        BareUploads bare;
        const auto area = voice_page_grid_area(call);
        std::printf("the grid's area: %.0f,%.0f to %.0f,%.0f\n", area.x0, area.y0, area.x1, area.y1);
        const auto [grid, grid_uploads] = against_uploads([&] { grid_frame(call, area); }, call, bare);
        const auto [window, window_uploads] = against_uploads([&] { window_frame(call); }, call, bare);
        const double ratio = grid.cpu() / grid_uploads.cpu();
        std::printf("grid frame with nine new 1280x720 pictures %.2f ms CPU (%.2f ms wall), the nine uploads alone "
                    "%.2f ms CPU (%.2f ms wall) (medians, all threads), ratio %.2f (wall %.2f) (budget %.1f) %s\n",
                    grid.cpu(), grid.wall(), grid_uploads.cpu(), grid_uploads.wall(), ratio,
                    grid.wall() / grid_uploads.wall(), kBudgetRatio, ratio <= kBudgetRatio ? "ok" : "OVER");
        std::printf("page faults a frame (medians): the grid frame %.0f, the uploads alone %.0f\n", grid.page_faults(),
                    grid_uploads.page_faults());
        std::printf("not the budget: the whole signed-in window on the voice page with the call %.2f ms CPU (%.2f ms "
                    "wall), the uploads alone %.2f ms CPU (%.2f ms wall), ratio %.2f (wall %.2f)\n",
                    window.cpu(), window.wall(), window_uploads.cpu(), window_uploads.wall(),
                    window.cpu() / window_uploads.cpu(), window.wall() / window_uploads.wall());
    });
}
