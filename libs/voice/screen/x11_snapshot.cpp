/*
 * Takes one picture of a monitor or window: locate turns the source's number into an Area, grab
 * asks the server for that area's image, and copy_rows makes an opaque frame of the reply. A
 * display's picture can then get the cursor drawn in. No state is kept between calls, so a moved
 * monitor or resized window is picked up by the next locate. Grabber shares these steps, but can
 * feed copy_rows from shared memory.
 */
#include "voice/screen/x11_snapshot.hpp"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>

#include "voice/screen/convert.hpp"
#include "voice/screen/cursor.hpp"
#include "voice/screen/x11_extensions.hpp"
#include "voice/screen/x11_replies.hpp"

namespace voice::screen::x11 {

namespace {

bool side_fits(uint32_t side) { return side >= kMinSide && side <= kMaxSide; }

std::optional<Area> checked(Area area) {
    if (!side_fits(area.width) || !side_fits(area.height)) return std::nullopt;
    return area;
}

std::optional<Area> monitor_area(xcb_connection_t* c, const xcb_screen_t* screen, uint32_t number) {
    const auto rects = monitors(c, screen);
    // Numbers start at 1: with two monitors, 2 reads rects[1], while 0 and 3 give nothing.
    if (number == 0 || number > rects.size()) return std::nullopt;
    const MonitorRect& rect = rects[number - 1];
    return checked({screen->root, rect.x, rect.y, rect.width, rect.height});
}

// Bits per pixel of `depth` in the server's images.
uint8_t bits_per_pixel(xcb_connection_t* c, uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth) return it.data->bits_per_pixel;
    }
    // A depth without a listed format gives 0, which bgra_layout rejects because it wants 32.
    return 0;
}

// XFixes must be asked for its version once per connection before use.
bool xfixes_ready(xcb_connection_t* c) {
    const auto* xcb = extensions_module::module();
    const auto* extension = xcb ? xcb_get_extension_data(c, xcb->xfixes_id) : nullptr;
    if (!extension || !extension->present) return false;
    auto version = own(xcb->xfixes_query_version_reply(c, xcb->xfixes_query_version(c, 4, 0), nullptr));
    return version != nullptr;
}

void add_cursor(xcb_connection_t* c, const Area& area, RawFrame& picture) {
    if (!xfixes_ready(c)) return;
    const auto& xcb = *extensions_module::module();  // XFixes answered
    auto image = own(xcb.xfixes_get_cursor_image_reply(c, xcb.xfixes_get_cursor_image(c), nullptr));
    if (!image) return;
    const auto* pixels = xcb.xfixes_get_cursor_image_cursor_image(image.get());
    // A negative length would turn into a huge size_t, hence the floor of 0.
    const size_t count = size_t(std::max(xcb.xfixes_get_cursor_image_cursor_image_length(image.get()), 0));
    // The server gives the hotspot's place on the root; taking off the hotspot's offset and the
    // area's origin leaves the image's corner within the picture. A pointer at 2000,100 with
    // hotspot 4,4 on a monitor at 1920,0 lands at 76,96. This needs an area in root coordinates,
    // so callers draw the cursor for displays only.
    draw_cursor(picture, {int32_t(image->x) - image->xhot - area.x, int32_t(image->y) - image->yhot - area.y,
                          image->width, image->height, std::span<const uint32_t>(pixels, count)});
}

}  // namespace

std::optional<Area> locate(xcb_connection_t* c, SourceKind kind, uint32_t number) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (kind == SourceKind::display) return monitor_area(c, screen, number);
    auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, number), nullptr));
    if (!geometry) return std::nullopt;  // gone
    return checked({number, 0, 0, geometry->width, geometry->height});
}

std::optional<RawFrame> grab(xcb_connection_t* c, const Area& area) {
    if (!side_fits(area.width) || !side_fits(area.height)) return std::nullopt;
    const size_t stride = size_t(area.width) * 4;
    // Sides that fit can still make too large a picture: at 7,680 pixels a row takes 30,720 bytes,
    // so at most 1,080 rows pass.
    if (stride * area.height > convert::kMaxFrameBytes) return std::nullopt;
    auto image = own(xcb_get_image_reply(c,
                                         xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, area.drawable, area.x, area.y,
                                                       uint16_t(area.width), uint16_t(area.height), ~0u),
                                         nullptr));
    if (!image || !bgra_layout(c, image->depth)) return std::nullopt;
    return copy_rows(area, xcb_get_image_data(image.get()), size_t(xcb_get_image_data_length(image.get())));
}

bool bgra_layout(xcb_connection_t* c, uint8_t depth) {
    return depth >= 24 && bits_per_pixel(c, depth) == 32 && xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

std::optional<RawFrame> copy_rows(const Area& area, const uint8_t* pixels, size_t available) {
    const size_t stride = size_t(area.width) * 4;
    // The source must hold every row before the copy starts. Rows of 32-bit pixels need no
    // padding, so a single memcpy takes them all.
    if (stride * area.height > convert::kMaxFrameBytes || available < stride * area.height) return std::nullopt;
    RawFrame frame{std::vector<uint8_t>(stride * area.height), uint32_t(stride), area.width, area.height};
    std::memcpy(frame.pixels.data(), pixels, frame.pixels.size());
    // The fourth byte of a pixel is unused at depth 24 and may be transparency at depth 32; both
    // become opaque.
    for (size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
    return frame;
}

void draw_pointer(xcb_connection_t* c, const Area& area, RawFrame& picture) { add_cursor(c, area, picture); }

std::optional<RawFrame> snapshot(xcb_connection_t* c, SourceKind kind, uint32_t number, bool cursor) {
    const auto area = locate(c, kind, number);
    if (!area) return std::nullopt;
    auto picture = grab(c, *area);
    if (picture && cursor && kind == SourceKind::display) add_cursor(c, *area, *picture);
    return picture;
}

}  // namespace voice::screen::x11
