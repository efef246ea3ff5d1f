/*
 * Answers two requests that need no running call: a still of a display or window, and the list of
 * cameras. A still is taken over a fresh X connection on a short-lived thread that the caller
 * waits for, so screen_thumbnail blocks until it is done. Failures come back as an empty result
 * without a reason.
 */
#include "voice/screen/call_sources.hpp"

#include <xcb/xcb.h>

#include <atomic>

#include "util/named_thread.hpp"
#include "voice/screen/camera_share.hpp"
#include "voice/screen/preview.hpp"
#include "voice/screen/x11_snapshot.hpp"

namespace voice {

namespace {

// Counted up only for a finished thumbnail, so failed attempts leave no gaps in the serials.
std::atomic<uint64_t> thumbnails{0};

std::optional<screen::Thumbnail> take_thumbnail(screen::SourceKind kind, uint32_t number, uint32_t max_width,
                                                const std::string& display) {
    // xcb_connect returns an object even when it fails, so the error is asked for separately and
    // the deleter runs in either case.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) return std::nullopt;
    const auto picture = screen::x11::snapshot(connection.get(), kind, number);
    if (!picture) return std::nullopt;
    return screen::make_thumbnail(screen::view(*picture), max_width);
}

}  // namespace

std::optional<Thumbnail> screen_thumbnail(std::string_view source_id, uint32_t max_width, const std::string& display) {
    const auto id = screen::SourceId::parse(source_id);
    if (!id) return std::nullopt;
    screen::SourceKind kind = screen::SourceKind::display;
    uint64_t number = 0;
    if (const auto* d = std::get_if<screen::Display>(&id->kind())) {
        number = d->number;
    } else if (const auto* w = std::get_if<screen::Window>(&id->kind())) {
        kind = screen::SourceKind::window;
        number = w->number;
    }
    // Other kinds of source leave number at 0 and are turned away here too. X ids have 32 bits;
    // without the upper bound 4,294,967,296 would be cut to 0 by the cast below.
    if (number == 0 || number > UINT32_MAX) return std::nullopt;
    std::optional<screen::Thumbnail> taken;
    // The lambda refers to locals of this call; the join below keeps them alive and makes taken
    // readable afterwards.
    auto thread = util::start_named_thread("kestrava-thumbnail", [&] {
        taken = take_thumbnail(kind, static_cast<uint32_t>(number), std::max<uint32_t>(max_width, 1), display);
    });
    if (!thread) return std::nullopt;
    thread->join();
    if (!taken) return std::nullopt;
    return Thumbnail{std::make_shared<const std::vector<uint8_t>>(std::move(taken->rgba)), ++thumbnails, taken->width,
                     taken->height};
}

std::vector<std::pair<std::string, std::string>> cameras(screen::camera::Layer& layer) {
    std::vector<std::pair<std::string, std::string>> entries;
    if (!CAMERAS_ENABLED.load()) return entries;
    auto devices = layer.list_devices();
    if (!devices) return entries;
    // The name is moved out of the device only inside emplace_back, after camera_id has read the
    // device.
    for (auto& device : *devices)
        entries.emplace_back("camera:" + std::to_string(screen::camera::camera_id(device)), std::move(device.card));
    return entries;
}

std::vector<std::pair<std::string, std::string>> cameras() {
    if (!CAMERAS_ENABLED.load()) return {};
    return cameras(*screen::camera::v4l2_layer());
}

}  // namespace voice
