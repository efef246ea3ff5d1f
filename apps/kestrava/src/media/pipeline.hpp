#pragma once
// The whole image pipeline, built once at start: the registry with its
// loaders in their order (bytes, textures, decoding), the decode threads and
// the image runtime. Widgets ask `registry().load_texture(url)` every frame.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media/decode.hpp"
#include "media/registry.hpp"

namespace ondrel::textures {
class TextureManager;
}

namespace kestrava::video {
class Player;
}

namespace kestrava::media {

struct PipelineConfig {
    // The program's data directory ("img-v2" lives in it); none: no disk cache.
    std::optional<std::filesystem::path> data_dir;
    std::string user_agent;
    // Asks the window for a frame; called from the image threads.
    std::function<void()> repaint = [] {};
    // Hands freed memory back to the system after each decode.
    std::function<void()> trim_memory;
    // Sees the pixels of each avatar (the dominant-colour extraction).
    std::function<void(std::string_view uri, const RgbaImage&)> on_avatar;
    Clock clock = steady_clock();
};

class Pipeline {
public:
    Pipeline(ondrel::textures::TextureManager& textures, PipelineConfig config);
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    Registry& registry() { return registry_; }
    // Animated pictures: `player().animated_frame(…)` names the frame to draw now.
    video::Player& player();
    // New still pictures with mipmaps wait until show_held_pictures, which asks
    // for a frame when one waited: the first frame's driver work is less.
    void hold_mipmapped_pictures();
    void show_held_pictures();

private:
    struct Stages;
    Registry registry_;
    std::unique_ptr<Stages> stages_;
};

// The application's periodic sweep: encoded bytes idle 30 s, decoded images idle 12 s.
void sweep_image_caches();

}  // namespace kestrava::media
