#include "hosts/call.hpp"

#include <utility>
#include <variant>

#include "hosts/stream_views.hpp"
#include "i18n/i18n.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"

namespace kestrava::hosts {

std::optional<std::string> Call::take_camera_result(backend::Event::CameraResult& result) {
    if (result.result) {
        video.own_camera = std::move(*result.result);
        video.camera_error.reset();
        return std::nullopt;
    }
    video.own_camera.reset();
    video.camera_error = result.result.error().text;
    return result.result.error().text;
}

void free_stream_texture(const WatchedStream& stream) {
    if (stream.texture && ui::has_context()) ui::context().textures().free(*stream.texture);
}

}  // namespace kestrava::hosts
