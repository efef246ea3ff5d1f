#include "window/media_view.hpp"

#include <imgui/imgui.h>

#include <variant>

#include "media/registry.hpp"
#include "media/round_images.hpp"
#include "ui/avatar.hpp"
#include "util/overloaded.hpp"

namespace kestrava::window {

ui::ImageResult image_result(const media::TexturePoll& poll) {
    return std::visit(util::Overloaded{
                          [](const media::TextureReady& ready) {
                              return ui::ImageResult{.state = ui::ImageState::ready,
                                                     .texture = ready.id,
                                                     .size = {static_cast<float>(ready.size[0]),
                                                              static_cast<float>(ready.size[1])},
                                                     .uv_min = {ready.uv[0], ready.uv[1]},
                                                     .uv_max = {ready.uv[2], ready.uv[3]}};
                          },
                          [](const media::Pending&) { return ui::ImageResult{}; },
                          [](const auto&) {
                              ui::ImageResult failed;
                              failed.state = ui::ImageState::failed;
                              return failed;
                          },
                      },
                      poll);
}

ui::ImageLoader image_loader_view(media::Registry& registry) {
    return [&registry](std::string_view uri, ImVec2) { return image_result(registry.load_texture(uri)); };
}

ui::ImageLoader round_avatar_view(media::Registry& registry) {
    registry.add(std::static_pointer_cast<media::ImageLoader>(std::make_shared<media::RoundImages>(ui::round_masked)));
    return [&registry](std::string_view uri, ImVec2) {
        thread_local std::string round;  // asked for every avatar of every frame: one buffer
        round.assign(uri).append(media::kRoundSuffix);
        return image_result(registry.load_texture(round));
    };
}

uint64_t ImGuiFrameClock::pass() const { return static_cast<uint64_t>(ImGui::GetFrameCount()); }
double ImGuiFrameClock::input_time() const { return ImGui::GetTime(); }
float ImGuiFrameClock::predicted_frame_time() const { return ImGui::GetIO().DeltaTime; }

}  // namespace kestrava::window
