// The call interface's plugs the App provides itself: camera pictures, the audio device listing
// and the microphone level.
#include "app/call_hosts.hpp"

#include "text_render/paint/textures.hpp"
#include "voice/audio/audio.hpp"
#include "voice/audio/settings.hpp"
#include "ui/context.hpp"

namespace kestrava::app {

void plug_camera_textures(App& app) {
    app.call().interface.camera_texture = [&app](std::uint64_t user, bool own) -> std::optional<ondrel::TextureId> {
        if (!ui::has_context()) return std::nullopt;
        auto& overlays = app.overlays();
        const auto& video = app.call().video;
        auto& cache = own ? overlays.own_camera_textures : overlays.camera_textures;
        return cache.texture(ui::context().textures(), own ? video.own_camera : video.feeds, user);
    };
}

void plug_audio_device_listing(App& app) {
    app.call().interface.list_audio_devices = [] {
        const auto layer = voice::audio::make_pulse_layer();
        return voice::settings::audio_devices(*layer);
    };
    app.call().interface.input_level = [] { return voice::audio::MIC_LEVEL.load(std::memory_order_relaxed); };
}

void clear_camera_textures(App& app) {
    if (!ui::has_context()) return;
    app.overlays().camera_textures.clear(ui::context().textures());
}

void clear_own_camera_texture(App& app) {
    if (!ui::has_context()) return;
    app.overlays().own_camera_textures.clear(ui::context().textures());
}

}  // namespace kestrava::app
