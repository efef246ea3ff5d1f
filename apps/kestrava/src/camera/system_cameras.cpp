#include "camera/system_cameras.hpp"

#include <array>

#include "backend/shown_reasons.hpp"
#include "i18n/i18n.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/context.hpp"
#include "ui/image_paint.hpp"
#include "util/log.hpp"
#include "voice/screen/call_sources.hpp"
#include "voice/screen/camera_share.hpp"

namespace kestrava::camera {
namespace {

std::optional<SystemCameras>& hook() {
    static std::optional<SystemCameras> cameras;
    return cameras;
}

spdlog::logger& camera_log() {
    static const auto logger = util::log::logger("kestrava::camera");
    return *logger;
}

// A started camera; its newest picture goes into "camera-test" once per new picture.
class ShareCapture final : public CameraCapture {
public:
    explicit ShareCapture(std::unique_ptr<voice::screen::CameraShare> share) : share_(std::move(share)) {}
    ~ShareCapture() override {
        if (texture_.texture && ui::has_context()) ui::context().textures().free(*texture_.texture);
        // Closing the device joins its capture: off the window's thread.
        voice::screen::close_in_background(std::move(share_));
    }

    std::optional<Picture> picture() override {
        share_->preview_wanted().store(true);
        // Without a GUI context (outside a frame) the last upload stands.
        const auto latest = ui::has_context() ? share_->preview()->latest() : std::nullopt;
        if (latest && latest->pixels && latest->sequence != sequence_) {
            sequence_ = latest->sequence;
            ui::camera_texture(ui::context().textures(), texture_, "camera-test",
                               {.rgba = latest->pixels, .size = {latest->width, latest->height}});
            size_ = {latest->width, latest->height};
        }
        if (!texture_.texture) return std::nullopt;
        return Picture{*texture_.texture, size_};
    }

private:
    std::unique_ptr<voice::screen::CameraShare> share_;
    ui::TextureSlot texture_;
    std::uint64_t sequence_ = 0;
    std::array<std::size_t, 2> size_{0, 0};
};

}  // namespace

SystemCameras system_cameras() {
    if (hook()) return *hook();
    return {.list = [] { return voice::cameras(); },
            .start = [](const std::string& id, std::function<void()> redraw) {
                return voice::screen::start_camera(id, std::move(redraw));
            }};
}

void set_system_cameras_hook(std::optional<SystemCameras> cameras) { hook() = std::move(cameras); }

CameraSource system_source(std::function<void()> wake) {
    const auto cameras = system_cameras();
    return {.list =
                [cameras] {
                    CameraList list;
                    for (auto& [id, name] : cameras.list()) list.push_back({std::move(id), std::move(name)});
                    return list;
                },
            .open = [cameras, wake](const std::string& id) -> CameraOpened {
                auto share = cameras.start(id, redraw_callback(wake));
                if (!share) {
                    camera_log().warn("camera test: {}", share.error());
                    return std::unexpected(backend::camera_failure(share.error()));
                }
                return std::make_shared<ShareCapture>(std::move(*share));
            },
            .wake = wake};
}

}  // namespace kestrava::camera
