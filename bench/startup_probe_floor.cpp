// The least a first frame of the program needs: the bare window of
// bench_startup_probe_bare (SDL's video, a 1280 × 800 window with an OpenGL
// 3.3 core context), then the program's painter with its glyph program, a
// glyph atlas uploaded and one glyph quad drawn through the glyph filter on the
// cleared frame, presented, with the driver settings the program makes for
// itself (quick shader compiles, at most eight rasteriser threads). The driver
// compiles the same three shader variants the program's first frame needs (the
// glyph program's vertex, fragment and set-up), so no change to the program
// can start sooner than this.
// With "driver-on-thread" as its second argument a thread loads the GL driver
// (its own display connection, asked for its frame buffer configurations)
// while SDL starts, as the program's warm-up thread does: the floor for a start
// that overlaps them. Reports as the bare window does, on the file descriptor
// given as its first argument. Started by bench_startup.

#include <SDL.h>
#include <epoxy/glx.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "memory_breakdown.hpp"
#include "text_render/gl/painter.hpp"
#include "util/driver_options.hpp"

namespace {

using ondrel::image::FontImage;
using ondrel::image::ImageDelta;

// The glyph rows begin 24 texels down, as in the program's atlas.
constexpr std::size_t kAtlasWidth = 256, kAtlasHeight = 64, kGlyphTop = 24, kGlyphSide = 16;

// One glyph's coverage in the glyph rows: a ring, so the filter's taps read
// partly covered texels as a letter's edges do.
FontImage atlas_with_one_glyph() {
    FontImage atlas{{kAtlasWidth, kAtlasHeight}, std::vector<std::uint8_t>(kAtlasWidth * kAtlasHeight, 0)};
    for (std::size_t y = 0; y < kGlyphSide; ++y)
        for (std::size_t x = 0; x < kGlyphSide; ++x) {
            const int dx = 2 * static_cast<int>(x) - 15, dy = 2 * static_cast<int>(y) - 15, r2 = dx * dx + dy * dy;
            const int coverage = r2 < 100 ? 0 : r2 < 144 ? (r2 - 100) * 255 / 44 : r2 < 196 ? 255 : 0;
            atlas.pixels[(kGlyphTop + y) * kAtlasWidth + x] = static_cast<std::uint8_t>(coverage);
        }
    return atlas;
}

std::vector<ondrel::ClippedPrimitive> one_glyph_quad(float width, float height) {
    ondrel::mesh::Mesh mesh;
    const float u1 = static_cast<float>(kGlyphSide) / kAtlasWidth;
    const float v0 = static_cast<float>(kGlyphTop) / kAtlasHeight;
    const float v1 = static_cast<float>(kGlyphTop + kGlyphSide) / kAtlasHeight;
    mesh.add_rect_with_uv({{40, 40}, {40 + kGlyphSide, 40 + kGlyphSide}}, {{0, v0}, {u1, v1}},
                          ondrel::Color32::from_rgb(220, 221, 222));
    std::vector<ondrel::ClippedPrimitive> primitives;
    primitives.push_back({{{0, 0}, {width, height}}, std::move(mesh)});
    return primitives;
}

// Asking a display connection of its own for the frame buffer configurations
// loads the driver; the connection stays open until the window's context holds
// the driver, so closing it unloads nothing.
class DriverLoadedOnThread {
public:
    DriverLoadedOnThread()
        : thread_([this] {
              display_ = XOpenDisplay(nullptr);
              int count = 0;
              if (display_)
                  if (GLXFBConfig* configs = glXGetFBConfigs(display_, DefaultScreen(display_), &count)) XFree(configs);
          }) {}
    ~DriverLoadedOnThread() { finish(); }
    void finish() {
        if (thread_.joinable()) thread_.join();
        if (display_) XCloseDisplay(std::exchange(display_, nullptr));
    }
    DriverLoadedOnThread(const DriverLoadedOnThread&) = delete;
    DriverLoadedOnThread& operator=(const DriverLoadedOnThread&) = delete;

private:
    Display* display_ = nullptr;
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    util::driver_options::prefer_quick_shader_compiles();
    util::driver_options::limit_rasteriser_threads(std::thread::hardware_concurrency());
    std::optional<DriverLoadedOnThread> driver_on_thread;
    if (argc > 2 && std::string_view(argv[2]) == "driver-on-thread") driver_on_thread.emplace();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    const int fd = std::atoi(argv[1]);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    constexpr int kWidth = 1280, kHeight = 800;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    if (!window) return 2;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 2;
    SDL_GL_SetSwapInterval(1);
    if (driver_on_thread) driver_on_thread->finish();

    auto painter = ondrel_gl::painter::Painter::create("", std::nullopt, false);
    if (!painter) return 2;
    if (!(*painter)->set_texture(ondrel::TextureId::font_atlas(), ImageDelta{atlas_with_one_glyph(), {}, std::nullopt}))
        return 2;
    const std::array<std::uint32_t, 2> screen{kWidth, kHeight};
    (*painter)->clear(screen, {12 / 255.0f, 12 / 255.0f, 12 / 255.0f, 1});
    if (!(*painter)->paint_primitives(screen, 1.0f, one_glyph_quad(kWidth, kHeight))) return 2;
    SDL_GL_SwapWindow(window);

    const std::string line = "first " + startup_probe::resident_kib() + "\n";
    if (const char* out = std::getenv("STARTUP_PROBE_SMAPS")) {
        std::ifstream smaps("/proc/self/smaps");  // where the memory goes; its size reads as 0
        std::ofstream(out) << smaps.rdbuf();
    }
    if (::write(fd, line.data(), line.size()) < 0) return 2;
    for (const auto& [kind, kib] : startup_probe::resident_by_kind()) {
        const std::string part = "part first resident:" + kind + " " + std::to_string(kib) + "\n";
        if (::write(fd, part.data(), part.size()) < 0) return 2;
    }
    std::_Exit(0);
}
