#pragma once
// One BGRA picture of a monitor or a window of an X display.

#include <cstdint>
#include <optional>

#include "voice/screen/raw_frame.hpp"
#include "voice/screen/sources.hpp"

struct xcb_connection_t;

namespace voice::screen::x11 {

inline constexpr uint32_t kMinSide = 2;
inline constexpr uint32_t kMaxSide = 7'680;

// A rectangle of a drawable in its own coordinates.
struct Area {
    uint32_t drawable = 0;
    int16_t x = 0, y = 0;
    uint32_t width = 0, height = 0;
};

// Where the source's pixels are: the monitor's part of the root, or the
// whole window; nothing when it is gone or its size is outside 2..7,680.
std::optional<Area> locate(xcb_connection_t* connection, SourceKind kind, uint32_t number);

// The area's pixels as BGRA rows (alpha 255); nothing when the server has no
// 32-bit little-endian true-colour layout for the depth, or the picture
// would exceed 33,177,600 bytes.
std::optional<RawFrame> grab(xcb_connection_t* connection, const Area& area);

// Whether images of `depth` come as 32-bit little-endian pixels (BGRA in memory).
bool bgra_layout(xcb_connection_t* connection, uint8_t depth);
// A picture of `area` as the shared memory or the reply holds it: `stride`
// bytes a row; nothing past the 33,177,600-byte picture limit.
std::optional<RawFrame> copy_rows(const Area& area, const uint8_t* pixels, size_t available);
// Draws the mouse cursor (XFixes) into a display's picture of `area`.
void draw_pointer(xcb_connection_t* connection, const Area& area, RawFrame& picture);

// With `cursor`, a display's picture gets the mouse cursor (XFixes) drawn in.
std::optional<RawFrame> snapshot(xcb_connection_t* connection, SourceKind kind, uint32_t number,
                                 bool cursor = false);

}  // namespace voice::screen::x11
