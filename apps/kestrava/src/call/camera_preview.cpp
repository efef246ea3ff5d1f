/*
 * Runs the local camera for a preview and paints the dialog around it. Opening and closing the
 * device happen on detached threads, so the window keeps drawing meanwhile. A start leaves its
 * result in a shared, locked slot; the frame that next asks for the texture collects it, and from
 * then on uploads each new picture. The dialog itself holds no state: it paints the view it is
 * given and returns the buttons pressed.
 */
#include "call/camera_preview.hpp"

#include <imgui/imgui.h>

#include <thread>

#include "call/call_paint.hpp"
#include "hosts/camera_views.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "text_render/paint/textures.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/image_paint.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"
#include "voice/screen/call_sources.hpp"
#include "voice/screen/camera_share.hpp"

namespace kestrava::call_ui {
namespace {

// The picture area is 16:9: 440 × 9 / 16 = 247.5.
constexpr float kWidth = 440.0f, kPictureHeight = 247.5f;

std::optional<CameraSource>& source_hook() {
    static std::optional<CameraSource> hook;
    return hook;
}

spdlog::logger& camera_log() {
    static const auto logger = util::log::logger("kestrava::camera");
    return *logger;
}

// The camera goes away off the window's thread: closing a device joins its capture.
void close_elsewhere(std::unique_ptr<voice::screen::CameraShare> share) {
    if (!share) return;
    // A unique_ptr capture would make the closure move-only, so ownership passes to a shared_ptr.
    // The camera closes when the closure holding it is destroyed.
    auto closing = util::start_named_thread("kestrava-camera-close", [held = std::shared_ptr(std::move(share))] {});
    if (closing) closing->detach();
}

}  // namespace

CameraSource camera_source() {
    if (source_hook()) return *source_hook();
    return {.list = [] { return voice::cameras(); },
            .start = [](const std::string& id, std::function<void()> notify) {
                return voice::screen::start_camera(id, std::move(notify));
            }};
}

void set_camera_source_hook(std::optional<CameraSource> source) { source_hook() = std::move(source); }

CameraPreviewFeed::CameraPreviewFeed() = default;
CameraPreviewFeed::~CameraPreviewFeed() { stop(); }

void CameraPreviewFeed::start(std::optional<std::string> device, std::function<void()> wake) {
    if (running() || error_) return;
    pending_ = std::make_shared<Pending>();
    // The source is copied here, on the caller's thread, so the new thread doesn't read the hook
    // while it may be changing. Sharing the slot lets the thread finish even after the feed has
    // been stopped or destroyed.
    auto body = [pending = pending_, device = std::move(device), wake = std::move(wake), source = camera_source()] {
        // This error stands unless a device is found below and its start replaces it.
        CameraSource::Started result = std::unexpected(std::string(i18n::tr("No camera is connected")));
        std::optional<std::string> id = device;
        // An empty id counts like none: both take the first listed camera.
        if (!id || id->empty()) {
            const auto cameras = source.list();
            if (!cameras.empty()) id = cameras.front().first;
        }
        if (id && !id->empty()) result = source.start(*id, wake);
        {
            // The lock ends before the wake call, so the frame it asks for doesn't find the slot
            // still held.
            std::lock_guard lock(pending->mutex);
            pending->result = std::move(result);
        }
        if (wake) wake();
    };
    auto thread = util::start_named_thread("kestrava-camera-start", std::move(body));
    if (!thread) {
        // Without a thread nothing would ever fill the slot, and running() would stay true.
        pending_.reset();
        error_ = std::string(i18n::tr("The camera could not be started"));
        return;
    }
    thread->detach();
}

std::optional<ondrel::TextureId> CameraPreviewFeed::texture() {
    if (pending_) {
        std::optional<CameraSource::Started> result;
        {
            std::lock_guard lock(pending_->mutex);
            // Taken without waiting for the start: while the slot is empty, the pending start
            // stays for a later frame.
            result = std::move(pending_->result);
        }
        if (result) {
            pending_.reset();
            if (*result) share_ = std::move(**result);
            else {
                camera_log().warn("camera preview: {}", result->error());
                error_ = std::string(i18n::tr(result->error()));
            }
        }
    }
    // With no camera or no drawing context, the last texture, if any, is returned unchanged.
    if (!share_ || !ui::has_context()) return texture_;
    share_->preview_wanted().store(true);
    // The sequence number tells a new picture from one already uploaded, so redrawing faster than
    // the camera delivers costs no extra upload.
    if (const auto latest = share_->preview()->latest(); latest && latest->pixels && latest->sequence != sequence_) {
        sequence_ = latest->sequence;
        // The slot carries the present texture in, and the one to use from now on is read back
        // from it.
        ui::TextureSlot slot{texture_};
        ui::video_texture(ui::context().textures(), slot, "camera-preview",
                          {.rgba = latest->pixels, .size = {latest->width, latest->height}});
        texture_ = slot.texture;
        width_ = latest->width;
        height_ = latest->height;
    }
    return texture_;
}

void CameraPreviewFeed::stop() {
    pending_.reset();  // a start still running drops its camera itself
    // The move leaves the member empty, so running() turns false at once although the device may
    // still be closing.
    close_elsewhere(std::move(share_));
    // The texture needs the context to be freed; without one just the id is forgotten.
    if (texture_ && ui::has_context()) ui::context().textures().free(*texture_);
    texture_.reset();
    sequence_ = 0;
    width_ = height_ = 0;
    error_.reset();
}

hosts::CameraPreviewButtons camera_preview_dialog(const hosts::CameraPreviewView& view) {
    const auto& theme = view.theme;
    ImGui::PushID("camera-preview");
    ui::label(std::string(i18n::tr("Camera Preview")), ui::family_font("medium", 20.0f), theme.text_normal);
    ImGui::Dummy({kWidth, 4});
    ui::label(std::string(i18n::tr("This is what others in the call will see.")), ui::default_font(14.0f),
              theme.text_muted);
    ImGui::Dummy({kWidth, 16});
    // The corners are read before the space is reserved, because reserving it moves the cursor on.
    // The picture is then painted straight into that rectangle.
    const ImVec2 min = ImGui::GetCursorScreenPos(), max{min.x + kWidth, min.y + kPictureHeight};
    ImGui::Dummy({kWidth, kPictureHeight});
    auto& list = *ImGui::GetWindowDrawList();
    // A texture without a size can't be fitted, so it also gets the black box with the text.
    if (view.texture && view.width > 0 && view.height > 0) {
        const auto fit = hosts::fit_video(static_cast<float>(view.width), static_cast<float>(view.height), kWidth,
                                          kPictureHeight);
        const ImVec2 at{min.x + fit.left, min.y + fit.top};
        paint_video(list, *view.texture, at, {at.x + fit.width, at.y + fit.height}, 8.0f);
    } else {
        list.AddRectFilled(min, max, IM_COL32(0, 0, 0, 255), 8.0f);
        const std::string text = view.error ? *view.error : std::string(i18n::tr("Starting your camera…"));
        ui::paint_text(list, {(min.x + max.x) / 2, (min.y + max.y) / 2}, ui::Align2::center_center(), text,
                       ui::default_font(14.0f), theme.text_muted);
    }
    ImGui::Dummy({kWidth, 20});
    const auto buttons = ui::dialog_buttons(ui::ui_palette(theme), ui::ButtonKind::primary,
                                            i18n::marked("Turn On Camera"), kWidth, !view.error);
    ImGui::PopID();
    // Checked here as well as in the button's enabled flag, so an error can't be confirmed.
    return {.confirm = buttons.confirm && !view.error, .cancel = buttons.cancel};
}

}  // namespace kestrava::call_ui
