#include "hosts/camera_views.hpp"

#include <algorithm>

namespace kestrava::hosts {

CameraPreviewEffects answer_camera_preview(CallHosts& hosts, CameraPreviewChoice choice,
                                           const std::optional<CallInfo>& call,
                                           const std::optional<std::string>& device) {
    CameraPreviewEffects effects;
    if (choice.confirm) {
        hosts.camera_preview_open = false;
        if (call && call->connected) {
            effects.stop_preview = true;
            hosts.self_video = true;
            effects.camera = device.value_or(std::string());
        }
    } else if (choice.cancel || choice.dismissed) {
        hosts.camera_preview_open = false;
        effects.stop_preview = true;
    }
    return effects;
}

VideoRect fit_video(float width, float height, float screen_width, float screen_height) {
    if (width <= 0 || height <= 0) return {0, 0, screen_width, screen_height};
    const float scale = std::min(screen_width / width, screen_height / height);
    const float w = width * scale, h = height * scale;
    return {(screen_width - w) / 2, (screen_height - h) / 2, w, h};
}

}  // namespace kestrava::hosts
