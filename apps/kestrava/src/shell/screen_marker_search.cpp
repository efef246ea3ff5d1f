// The frame check's search on X11: the picture really on screen is read from
// the root window around the window's top-left corner, through XCB (whose
// errors come back with each reply, so a window gone meanwhile is only "not
// found").

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "shell/window_frame.hpp"
#include "util/named_thread.hpp"

namespace kestrava::window_frame {
namespace {

// A marker is a magenta block with a green one of the same size directly to its right, so a whole
// marker covers 16 by 6 pixels; the search window and the scan bounds below are both built from
// that.
constexpr int kMarkerWidth = 8;   // physical pixels of each marker
constexpr int kMarkerHeight = 6;
constexpr int kSearchMargin = 64;  // how far from its place the picture may lie

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kGreen{0, 255, 0};

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The position of the mask's lowest set bit: 0x00ff00 gives 8. Zero is caught first because
// __builtin_ctz(0) is undefined.
int shift_of(std::uint32_t mask) { return mask ? __builtin_ctz(mask) : 0; }

// The pixels of a 32-bit true-colour screen, row by row.
class ScreenPixels {
public:
    // Copies neither the pixels nor the visual: the image reply and the connection that owns the
    // visual must both outlive this object, as they do in search().
    ScreenPixels(const std::uint8_t* data, int width, int height, const xcb_visualtype_t& visual)
        : data_(data), width_(width), height_(height), visual_(visual) {}
    int width() const { return width_; }
    int height() const { return height_; }
    // Rows are taken as tightly packed, four bytes a pixel. memcpy reads the value without needing
    // an aligned address. Nothing checks x and y here, so callers must stay inside width and
    // height.
    Rgb at(int x, int y) const {
        std::uint32_t pixel;
        std::memcpy(&pixel, data_ + (static_cast<std::size_t>(y) * width_ + x) * 4, 4);
        const auto channel = [&](std::uint32_t mask) {
            return static_cast<std::uint8_t>((pixel & mask) >> shift_of(mask));
        };
        return {channel(visual_.red_mask), channel(visual_.green_mask), channel(visual_.blue_mask)};
    }
    // Needs x + 8 <= width and y + 6 <= height, which the loops in search() guarantee; it stops at
    // the first pixel that differs.
    bool block(int x, int y, Rgb colour) const {
        for (int dy = 0; dy < kMarkerHeight; ++dy)
            for (int dx = 0; dx < kMarkerWidth; ++dx)
                if (at(x + dx, y + dy) != colour) return false;
        return true;
    }

private:
    const std::uint8_t* data_;
    int width_, height_;
    const xcb_visualtype_t& visual_;
};

// The screen names its root visual only by id, while the colour masks sit in the visual lists
// under each depth. The pointer returned leads into the connection's set-up data, so it is valid
// only until xcb_disconnect.
const xcb_visualtype_t* find_visual(const xcb_screen_t& screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == screen.root_visual) return visuals.data;
    return nullptr;
}

// Depth does not settle the storage size: depth 24 may be kept in 24 or 32 bits. ScreenPixels
// steps by four bytes, so search() goes on only if the format listed for the root's depth says 32.
bool four_bytes_per_pixel(const xcb_setup_t& setup, std::uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == depth) return formats.data->bits_per_pixel == 32;
    return false;
}

Answer search(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen) return std::nullopt;
    const xcb_visualtype_t* visual = find_visual(*screen);
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || !four_bytes_per_pixel(*setup, screen->root_depth))
        return std::nullopt;

    // Asks where the window's own (0, 0) lies on the root window. Parent windows, such as a window
    // manager's frame, are thereby accounted for.
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, screen->root, 0, 0),
                                        nullptr),
        &std::free);
    if (!origin) return std::nullopt;  // the window is gone
    // The area reaches 64 pixels to each side of the expected place, plus the marker's own size,
    // cut to the screen because X refuses an image request that runs past it. With dst_x = 100 on
    // a wide screen, left is 36 and right is 180; with dst_x = 10, left is 0.
    const int left = std::max(0, origin->dst_x - kSearchMargin), top = std::max(0, origin->dst_y - kSearchMargin);
    const int right = std::min<int>(screen->width_in_pixels, origin->dst_x + kSearchMargin + 2 * kMarkerWidth);
    const int bottom = std::min<int>(screen->height_in_pixels, origin->dst_y + kSearchMargin + kMarkerHeight);
    // An area too small for one marker ends the search. This also catches a window far off the
    // screen, where the differences go negative and must not reach the unsigned casts below.
    if (right - left < 2 * kMarkerWidth || bottom - top < kMarkerHeight) return std::nullopt;

    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(left),
                                          static_cast<int16_t>(top), static_cast<uint16_t>(right - left),
                                          static_cast<uint16_t>(bottom - top), ~0u),
                            nullptr),
        &std::free);
    if (!image) return std::nullopt;
    const int width = right - left, height = bottom - top;
    // ScreenPixels::at reads without checks, so a reply shorter than the area must be turned away
    // here.
    if (xcb_get_image_data_length(image.get()) < width * height * 4) return std::nullopt;
    const ScreenPixels pixels(xcb_get_image_data(image.get()), width, height, *visual);

    // The match nearest to where the marker was drawn.
    Answer best;
    long best_distance = 0;
    for (int y = 0; y + kMarkerHeight <= height; ++y) {
        for (int x = 0; x + 2 * kMarkerWidth <= width; ++x) {
            // Testing the single corner pixel first spares the block comparisons at nearly every
            // position.
            if (pixels.at(x, y) != kMagenta || !pixels.block(x, y, kMagenta) ||
                !pixels.block(x + kMarkerWidth, y, kGreen))
                continue;
            // Back from image to root coordinates, then relative to the window: with left = 36 and
            // dst_x = 100, a match at x = 64 gives dx = 0, meaning the picture is exactly in
            // place.
            const int dx = left + x - origin->dst_x, dy = top + y - origin->dst_y;
            const long distance = static_cast<long>(dx) * dx + static_cast<long>(dy) * dy;
            // The strict comparison keeps the earlier match, in row order, when two are equally
            // near.
            if (!best || distance < best_distance) best = std::pair{dx, dy}, best_distance = distance;
        }
    }
    return best;
}

// Opens a connection of its own for each search. xcb_connect returns an object even when it fails,
// and that too has to go through xcb_disconnect; the answer holds plain numbers, so it may outlive
// the connection.
Answer search_display(NativeWindow window) {
    if (window == 0) return std::nullopt;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    Answer answer;
    if (!xcb_connection_has_error(connection)) answer = search(connection, static_cast<xcb_window_t>(window));
    xcb_disconnect(connection);
    return answer;
}

}  // namespace

// The lambda shares ownership of the promise, which keeps it alive in the detached thread after
// this function returns. If no thread takes it, the last owner goes without setting a value and
// get() on the future throws std::future_error.
std::future<Answer> search_on_screen(NativeWindow window) {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto answer = promise->get_future();
    auto thread =
        util::start_named_thread("window check", [promise, window] { promise->set_value(search_display(window)); });
    if (thread) thread->detach();
    return answer;  // a thread that did not start dropped the promise: not found
}

}  // namespace kestrava::window_frame
