#include "voice/screen/convert_rows.hpp"

#include <algorithm>

namespace voice::screen::convert {

namespace {

// Channel positions of one pixel: BGRA bytes or R, G, B values.
struct Bgra {
    static constexpr size_t step = 4, r = 2, g = 1, b = 0;
};
struct Rgb {
    static constexpr size_t step = 3, r = 0, g = 1, b = 2;
};

template <class Layout, class T>
void luma_row(const T* __restrict px, uint8_t* __restrict y, size_t width) {
    for (size_t x = 0; x < width; ++x) {
        const T* p = px + x * Layout::step;
        y[x] = luma(p[Layout::r], p[Layout::g], p[Layout::b]);
    }
}

template <class Layout, class T>
void chroma_row(const T* __restrict top, const T* __restrict bottom, uint8_t* __restrict u, uint8_t* __restrict v,
                size_t step, size_t pairs) {
    constexpr size_t s = Layout::step;
    const auto average = [&](size_t j, size_t channel) {
        const size_t at = 2 * j * s + channel;
        return (int(top[at]) + int(top[at + s]) + int(bottom[at]) + int(bottom[at + s]) + 2) >> 2;
    };
    for (size_t j = 0; j < pairs; ++j) {
        const int r = average(j, Layout::r), g = average(j, Layout::g), b = average(j, Layout::b);
        u[j * step] = chroma_u(r, g, b);
        v[j * step] = chroma_v(r, g, b);
    }
}

// One channel: the bilinear value of four samples.
inline int32_t blend(int tl, int tr, int bl, int br, uint32_t o, uint32_t e) {
    const int top = tl * int(256 - o) + tr * int(o);
    if (e == 0) return (top + 128) >> 8;
    const int bottom = bl * int(256 - o) + br * int(o);
    return (top * int(256 - e) + bottom * int(e) + 32768) >> 16;
}

}  // namespace

void luma_row_bgra(const uint8_t* bgra, uint8_t* y, size_t width) { luma_row<Bgra>(bgra, y, width); }
void chroma_row_bgra(const uint8_t* top, const uint8_t* bottom, uint8_t* u, uint8_t* v, size_t step, size_t pairs) {
    chroma_row<Bgra>(top, bottom, u, v, step, pairs);
}
void luma_row_rgb(const int32_t* rgb, uint8_t* y, size_t width) { luma_row<Rgb>(rgb, y, width); }
void chroma_row_rgb(const int32_t* top, const int32_t* bottom, uint8_t* u, uint8_t* v, size_t step, size_t pairs) {
    chroma_row<Rgb>(top, bottom, u, v, step, pairs);
}

void sample_row(const ScaledLayout& layout, uint32_t row, int32_t* rgb) {
    const size_t values = size_t(layout.out_w) * 3;
    if (row < layout.y0 || row >= layout.y0 + layout.height) {
        std::fill(rgb, rgb + values, 0);
        return;
    }
    std::fill(rgb, rgb + size_t(layout.x0) * 3, 0);
    std::fill(rgb + size_t(layout.x0 + layout.width) * 3, rgb + values, 0);
    const ScaleEntry& vertical = layout.rows[row - layout.y0];
    const uint8_t* top = layout.pixels + vertical.first;
    const uint8_t* bottom = layout.pixels + vertical.second;
    const uint32_t e = vertical.weight;
    int32_t* out = rgb + size_t(layout.x0) * 3;
    for (uint32_t c = 0; c < layout.width; ++c) {
        const ScaleEntry& h = layout.columns[c];
        const uint32_t o = h.weight;
        const uint8_t *tl = top + h.first, *tr = top + h.second, *bl = bottom + h.first, *br = bottom + h.second;
        // Channels in R, G, B order from BGRA bytes 2, 1, 0.
        for (int channel = 0; channel < 3; ++channel) {
            const int byte = 2 - channel;
            out[3 * c + channel] = blend(tl[byte], tr[byte], bl[byte], br[byte], o, e);
        }
    }
}

}  // namespace voice::screen::convert
