#pragma once
// The window's side of the image pipeline: the widgets' image hook answered
// by the pipeline's registry (the program's one image-loader registry), and
// the animation player's frame clock read from ImGui.

#include <functional>

#include "media/animation_player.hpp"
#include "media/loader.hpp"
#include "ui/image_loader.hpp"

namespace kestrava::media {
class Registry;
}

namespace kestrava::window {

// The registry's texture poll as the widgets see it: ready with the texture
// and its pixel size, pending, or failed (an error, or no loader for the URI).
ui::ImageResult image_result(const media::TexturePoll& poll);
ui::ImageLoader image_loader_view(media::Registry& registry);
// Avatars cut round once: adds the round-image loader to the registry and
// answers the widgets' round-avatar hook from it.
ui::ImageLoader round_avatar_view(media::Registry& registry);

// ImGui's frame count and time; redraw requests go to `request_redraw`.
class ImGuiFrameClock final : public video::FrameClock {
public:
    explicit ImGuiFrameClock(std::function<void(double seconds)> request_redraw)
        : request_redraw_(std::move(request_redraw)) {}
    uint64_t pass() const override;
    double input_time() const override;
    float predicted_frame_time() const override;
    void request_redraw_after(double seconds) override { request_redraw_(seconds); }

private:
    std::function<void(double seconds)> request_redraw_;
};

}  // namespace kestrava::window
