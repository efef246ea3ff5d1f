#include "voice/screen/x11_grabber.hpp"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "voice/screen/convert.hpp"
#include "voice/screen/x11_extensions.hpp"

namespace voice::screen::x11 {

namespace {

template <class T>
std::unique_ptr<T, decltype(&std::free)> own(T* reply) {
    return {reply, &std::free};
}

// Set only once the extension has answered, so only with the module loaded.
const extensions_module::Api& loaded_extensions() { return *extensions_module::module(); }

bool present(xcb_connection_t* c, xcb_extension_t* extension) {
    const auto* data = xcb_get_extension_data(c, extension);
    return data && data->present;
}

}  // namespace

Grabber::Grabber(std::shared_ptr<xcb_connection_t> connection, SourceKind kind, uint32_t number, bool cursor)
    : connection_(std::move(connection)), kind_(kind), number_(number), cursor_(cursor) {
    xcb_connection_t* c = connection_.get();
    const auto* xcb = extensions_module::module();
    if (!xcb) return;  // plain image requests
    shm_ = present(c, xcb->shm_id) &&
           own(xcb->shm_query_version_reply(c, xcb->shm_query_version(c), nullptr)) != nullptr;
    if (kind_ == SourceKind::window && present(c, xcb->composite_id)) {
        auto version = own(xcb->composite_query_version_reply(c, xcb->composite_query_version(c, 0, 4), nullptr));
        if (version && (version->major_version > 0 || version->minor_version >= 2)) {
            // The server keeps the window's contents off screen for us; it undoes this when we disconnect.
            auto redirected = xcb_request_check(
                c, xcb->composite_redirect_window_checked(c, number_, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
            composite_ = redirected == nullptr;
            std::free(redirected);
        }
    }
}

Grabber::~Grabber() { release_segment(); }

void Grabber::release_segment() {
    if (!memory_) return;
    loaded_extensions().shm_detach(connection_.get(), segment_);
    xcb_flush(connection_.get());
    shmdt(memory_);
    memory_ = nullptr;
    capacity_ = 0;
}

bool Grabber::ensure_segment(size_t bytes) {
    if (memory_ && capacity_ >= bytes) return true;
    release_segment();
    // Readable by this user alone: it holds what is on the screen.
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    xcb_connection_t* c = connection_.get();
    segment_ = xcb_generate_id(c);
    auto attached = xcb_request_check(c, loaded_extensions().shm_attach_checked(c, segment_, uint32_t(id), 0));
    // Marked for removal now: it goes once both sides have detached.
    shmctl(id, IPC_RMID, nullptr);
    if (attached) {
        std::free(attached);
        shmdt(address);
        return false;
    }
    memory_ = static_cast<uint8_t*>(address);
    capacity_ = bytes;
    return true;
}

std::optional<RawFrame> Grabber::read(const Area& area) {
    xcb_connection_t* c = connection_.get();
    const size_t bytes = size_t(area.width) * 4 * area.height;
    if (bytes > convert::kMaxFrameBytes) return std::nullopt;
    if (shm_ && ensure_segment(bytes)) {
        const auto& xcb = loaded_extensions();
        auto image = own(xcb.shm_get_image_reply(
            c,
            xcb.shm_get_image(c, area.drawable, area.x, area.y, uint16_t(area.width), uint16_t(area.height), ~0u,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0),
            nullptr));
        if (image && bgra_layout(c, image->depth)) return copy_rows(area, memory_, std::min<size_t>(image->size, capacity_));
        if (image) return std::nullopt;
    }
    return x11::grab(c, area);
}

std::optional<RawFrame> Grabber::grab() {
    xcb_connection_t* c = connection_.get();
    auto area = locate(c, kind_, number_);
    if (!area) return std::nullopt;
    std::optional<RawFrame> picture;
    if (composite_) {
        // A fresh name each time: the pixmap is replaced whenever the window is resized or remapped.
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        auto named = xcb_request_check(c, loaded_extensions().composite_name_window_pixmap_checked(c, number_, pixmap));
        if (!named) {
            picture = read({pixmap, 0, 0, area->width, area->height});
            xcb_free_pixmap(c, pixmap);
        }
        std::free(named);  // an unmapped window has no pixmap: read it as it is
    }
    if (!picture) picture = read(*area);
    if (picture && cursor_ && kind_ == SourceKind::display) draw_pointer(c, *area, *picture);
    return picture;
}

}  // namespace voice::screen::x11
