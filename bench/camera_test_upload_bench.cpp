// Taking a new 1280 × 720 camera picture into the "camera-test" texture (the
// camera's texture slot, then the painter's upload) against a bare
// glTexSubImage2D of the same pixels into a texture of that size. Run it on
// an X display (a hidden window holds the OpenGL context).

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "gui/gl_context.hpp"
#include "picture_timing.hpp"
#include "text_render/gl/painter.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/image_paint.hpp"

namespace {

constexpr std::size_t kWidth = 1280, kHeight = 720;
constexpr int kRuns = 20;

// Two pictures told apart by their bytes, as a camera's next frame is.
std::shared_ptr<const std::vector<std::uint8_t>> camera_picture(std::uint8_t shade) {
    auto rgba = std::make_shared<std::vector<std::uint8_t>>(kWidth * kHeight * 4);
    for (std::size_t i = 0; i < rgba->size(); i += 4) {
        (*rgba)[i] = static_cast<std::uint8_t>(i / 4 % kWidth + shade);
        (*rgba)[i + 1] = static_cast<std::uint8_t>(i / 4 / kWidth);
        (*rgba)[i + 2] = shade;
        (*rgba)[i + 3] = 255;
    }
    return rgba;
}

void BM_CameraTestPictureAgainstTexSubImage(benchmark::State& state) {
    text_test::GlContext context(64, 64);
    auto painter = ondrel_gl::painter::Painter::create("", std::nullopt, false);
    if (!painter) throw std::runtime_error(painter.error());
    const std::array pictures{camera_picture(0), camera_picture(40)};
    ondrel::textures::TextureManager textures;
    kestrava::ui::TextureSlot camera;
    std::size_t next = 0;
    const auto take_picture = [&] {
        kestrava::ui::camera_texture(textures, camera, "camera-test", {pictures[next++ % 2], {kWidth, kHeight}});
        const auto delta = textures.take_delta();
        for (const auto& [id, image] : delta.set)
            if (auto set = (*painter)->set_texture(id, image); !set) throw std::runtime_error(set.error());
        glFinish();
    };

    GLuint bare = 0;
    glGenTextures(1, &bare);
    glBindTexture(GL_TEXTURE_2D, bare);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pictures[0]->data());
    const auto sub_image = [&] {
        glBindTexture(GL_TEXTURE_2D, bare);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                        pictures[next++ % 2]->data());
        glFinish();
    };
    take_picture();  // the texture's first upload
    sub_image();

    std::vector<double> camera_us, bare_us, ratios;
    for (auto _ : state) {
        camera_us.push_back(bench_timing::time_us(kRuns, take_picture));
        bare_us.push_back(bench_timing::time_us(kRuns, sub_image));
        ratios.push_back(camera_us.back() / bare_us.back());
    }
    glDeleteTextures(1, &bare);
    state.counters["camera_test_us"] = bench_timing::median(camera_us);
    state.counters["tex_sub_image_us"] = bench_timing::median(bare_us);
    state.counters["camera_to_sub_image"] = bench_timing::median(ratios);
    state.SetLabel("budget: camera_to_sub_image <= 1.2");
}
BENCHMARK(BM_CameraTestPictureAgainstTexSubImage)->Unit(benchmark::kMicrosecond)->Iterations(9);

}  // namespace
