#include "voice/screen/convert_rows.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace voice::screen::convert {

namespace {

int average(const uint8_t* top, const uint8_t* bottom, size_t at) {
    return (int(top[at]) + int(top[at + 4]) + int(bottom[at]) + int(bottom[at + 4]) + 2) >> 2;
}

void luma_row_scalar(const uint8_t* bgra, uint8_t* y, size_t width) {
    for (size_t x = 0; x < width; ++x) {
        const uint8_t* p = bgra + 4 * x;
        y[x] = luma(p[2], p[1], p[0]);
    }
}

void chroma_row_scalar(const uint8_t* top, const uint8_t* bottom, uint8_t* u, uint8_t* v, size_t step,
                       size_t pairs) {
    for (size_t j = 0; j < pairs; ++j) {
        const size_t at = 8 * j;
        const int r = average(top, bottom, at + 2), g = average(top, bottom, at + 1), b = average(top, bottom, at);
        u[j * step] = chroma_u(r, g, b);
        v[j * step] = chroma_v(r, g, b);
    }
}

// The sums of adjacent 16-bit words, of a then b in each lane (the order of
// a horizontal add, which is slower here); every sum must fit 16 bits.
__attribute__((target("avx2"))) inline __m256i adjacent_sums(__m256i a, __m256i b) {
    const __m256i ones = _mm256_set1_epi16(1);
    return _mm256_packs_epi32(_mm256_madd_epi16(a, ones), _mm256_madd_epi16(b, ones));
}

// Luma of 16 pixels in two registers as 16-bit words; lanes: pixels 0-3
// 8-11 | 4-7 12-15. Unsigned multiply-adds of the coefficients with the
// samples moved to −128..127 give 25B + 129G and 66R in 16 bits; the
// pairwise sum still fits, and adding back 220 × 128, the rounding 128 and
// the offset 16 × 256 wraps into the right unsigned value.
__attribute__((target("avx2"))) inline __m256i luma_16(__m256i first, __m256i second) {
    const __m256i weights = _mm256_set1_epi32(int((66u << 16) | (129u << 8) | 25u));
    const __m256i flip = _mm256_set1_epi8(char(0x80));
    const __m256i bias = _mm256_set1_epi16(short(220 * 128 + 128 + 16 * 256));
    const __m256i sum = adjacent_sums(_mm256_maddubs_epi16(weights, _mm256_xor_si256(first, flip)),
                                      _mm256_maddubs_epi16(weights, _mm256_xor_si256(second, flip)));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, bias), 8);
}

// Luma of 32 pixels in four registers, in order.
__attribute__((target("avx2"))) inline __m256i luma_32(const __m256i pixels[4]) {
    // Lanes after the pack: pixels 0-3 8-11 16-19 24-27 | 4-7 12-15 20-23 28-31.
    const __m256i bytes = _mm256_packus_epi16(luma_16(pixels[0], pixels[1]), luma_16(pixels[2], pixels[3]));
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Dwords 0 and 2 of each lane of a, then of b (the left pixel of each
// block), or dwords 1 and 3 (the right pixel).
__attribute__((target("avx2"))) inline __m256i left_pixels(__m256i a, __m256i b) {
    return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0x88));
}
__attribute__((target("avx2"))) inline __m256i right_pixels(__m256i a, __m256i b) {
    return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0xdd));
}

// The B, G, R, A averages (sum of four + 2) >> 2 of the eight blocks of 16
// pixels, one byte each; lanes: blocks 0 1 4 5 | 2 3 6 7. The byte average
// rounds up, so averaging the column averages can be one too high: exactly
// when their sum is odd and one of the columns' sums was odd.
__attribute__((target("avx2"))) inline __m256i block_averages(__m256i top0, __m256i top1, __m256i bottom0,
                                                              __m256i bottom1) {
    const __m256i column0 = _mm256_avg_epu8(top0, bottom0), column1 = _mm256_avg_epu8(top1, bottom1);
    const __m256i odd0 = _mm256_xor_si256(top0, bottom0), odd1 = _mm256_xor_si256(top1, bottom1);
    const __m256i left = left_pixels(column0, column1), right = right_pixels(column0, column1);
    const __m256i column_odd = _mm256_or_si256(left_pixels(odd0, odd1), right_pixels(odd0, odd1));
    const __m256i over = _mm256_and_si256(_mm256_and_si256(_mm256_xor_si256(left, right), column_odd),
                                          _mm256_set1_epi8(1));
    return _mm256_sub_epi8(_mm256_avg_epu8(left, right), over);
}

// Signed byte weights of B, G, R (alpha 0) as one 32-bit pattern.
constexpr int pixel_weights(int b, int g, int r) {
    return int(uint32_t(uint8_t(b)) | uint32_t(uint8_t(g)) << 8 | uint32_t(uint8_t(r)) << 16);
}

// U or V minus 128 of 16 blocks from their byte averages, as 16-bit words;
// lanes: blocks 0 1 4 5 8 9 12 13 | 2 3 6 7 10 11 14 15. The weights fit
// signed bytes and the weighted sums fit 16 bits (at most 112 × 255).
__attribute__((target("avx2"))) inline __m256i chroma_16(__m256i first, __m256i second, __m256i weights) {
    const __m256i sum = adjacent_sums(_mm256_maddubs_epi16(first, weights), _mm256_maddubs_epi16(second, weights));
    return _mm256_srai_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Thirty-two columns of a row pair a round: both luma rows and 16 blocks of
// chroma from the same loads.
__attribute__((target("avx2"))) size_t row_pair_avx2(const uint8_t* top, const uint8_t* bottom, const RowPairOut& out,
                                                     size_t width) {
    const __m256i u_weights = _mm256_set1_epi32(pixel_weights(112, -74, -38));
    const __m256i v_weights = _mm256_set1_epi32(pixel_weights(-18, -94, 112));
    const __m256i flip = _mm256_set1_epi8(char(0x80));
    size_t x = 0;
    for (; x + 32 <= width; x += 32) {
        __m256i t[4], b[4];
        for (int k = 0; k < 4; ++k) {
            t[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + 4 * x + 32 * k));
            b[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + 4 * x + 32 * k));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.y_top + x), luma_32(t));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.y_bottom + x), luma_32(b));
        const __m256i first = block_averages(t[0], t[1], b[0], b[1]);
        const __m256i second = block_averages(t[2], t[3], b[2], b[3]);
        // −112..112 packed to signed bytes; the flip of the top bit adds 128.
        const __m256i packed = _mm256_xor_si256(
            _mm256_packs_epi16(chroma_16(first, second, u_weights), chroma_16(first, second, v_weights)), flip);
        const __m128i low = _mm256_castsi256_si128(packed), high = _mm256_extracti128_si256(packed, 1);
        // The lanes hold alternate block pairs: interleaving them puts U, V in order.
        const __m128i u = _mm_unpacklo_epi16(low, high), v = _mm_unpackhi_epi16(low, high);
        const size_t j = x / 2;
        if (out.step == 1) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.u + j), u);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.v + j), v);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.u + 2 * j), _mm_unpacklo_epi8(u, v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.u + 2 * j + 16), _mm_unpackhi_epi8(u, v));
        }
    }
    return x;
}

__attribute__((target("avx2"))) size_t vertical_avx2(const uint8_t* top, const uint8_t* bottom, uint32_t e,
                                                     uint16_t* out, size_t count) {
    const __m256i top_weight = _mm256_set1_epi16(short(256 - e));
    const __m256i bottom_weight = _mm256_set1_epi16(short(e));
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i t = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i)));
        const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(t, top_weight), _mm256_mullo_epi16(b, bottom_weight));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), sum);
    }
    return i;
}

__attribute__((target("avx2"))) inline __m256i two_pixels(const uint16_t* vertical, const ScaleEntry& a,
                                                          const ScaleEntry& b) {
    const auto load = [](const uint16_t* at) {
        int64_t bits;
        std::memcpy(&bits, at, sizeof bits);
        return bits;
    };
    const __m256i left = _mm256_cvtepu16_epi32(_mm_set_epi64x(load(vertical + b.first), load(vertical + a.first)));
    const __m256i right = _mm256_cvtepu16_epi32(_mm_set_epi64x(load(vertical + b.second), load(vertical + a.second)));
    const __m256i weight = _mm256_setr_epi32(int(a.weight), int(a.weight), int(a.weight), int(a.weight),
                                             int(b.weight), int(b.weight), int(b.weight), int(b.weight));
    // left × (256 − o) + right × o = left × 256 + (right − left) × o
    const __m256i value = _mm256_add_epi32(_mm256_slli_epi32(left, 8),
                                           _mm256_mullo_epi32(_mm256_sub_epi32(right, left), weight));
    return _mm256_srli_epi32(_mm256_add_epi32(value, _mm256_set1_epi32(32768)), 16);
}

// Eight output pixels a round.
__attribute__((target("avx2"))) size_t columns_avx2(const uint16_t* vertical, const ScaleEntry* columns, size_t width,
                                                    uint8_t* out) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    size_t c = 0;
    for (; c + 8 <= width; c += 8) {
        const ScaleEntry* h = columns + c;
        const __m256i words = _mm256_packus_epi16(
            _mm256_packus_epi32(two_pixels(vertical, h[0], h[1]), two_pixels(vertical, h[2], h[3])),
            _mm256_packus_epi32(two_pixels(vertical, h[4], h[5]), two_pixels(vertical, h[6], h[7])));
        // Each 32-bit lane is one pixel: lanes 0 2 4 6 | 1 3 5 7 after the packs.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * c), _mm256_permutevar8x32_epi32(words, order));
    }
    return c;
}

}  // namespace

bool has_avx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

void row_pair_scalar(const uint8_t* top, const uint8_t* bottom, const RowPairOut& out, size_t width) {
    luma_row_scalar(top, out.y_top, width);
    luma_row_scalar(bottom, out.y_bottom, width);
    chroma_row_scalar(top, bottom, out.u, out.v, out.step, width / 2);
}

void row_pair_bgra(const uint8_t* top, const uint8_t* bottom, const RowPairOut& out, size_t width) {
    const size_t done = has_avx2() ? row_pair_avx2(top, bottom, out, width) : 0;
    const RowPairOut rest{out.y_top + done, out.y_bottom + done, out.u + done / 2 * out.step,
                          out.v + done / 2 * out.step, out.step};
    row_pair_scalar(top + 4 * done, bottom + 4 * done, rest, width - done);
}

void sample_row(const ScaledLayout& layout, uint32_t row, uint16_t* vertical, uint8_t* bgra) {
    const size_t bytes = size_t(layout.out_w) * 4;
    if (row < layout.y0 || row >= layout.y0 + layout.height) {
        std::memset(bgra, 0, bytes);
        return;
    }
    std::memset(bgra, 0, size_t(layout.x0) * 4);
    std::memset(bgra + size_t(layout.x0 + layout.width) * 4, 0, bytes - size_t(layout.x0 + layout.width) * 4);
    const ScaleEntry& entry = layout.rows[row - layout.y0];
    const uint8_t* top = layout.pixels + entry.first;
    const uint8_t* bottom = layout.pixels + entry.second;
    const uint32_t e = entry.weight;
    const size_t source_bytes = size_t(layout.source_width) * 4;
    // With e = 0 the bottom row is not read.
    const size_t blended = has_avx2() && e != 0 ? vertical_avx2(top, bottom, e, vertical, source_bytes) : 0;
    for (size_t i = blended; i < source_bytes; ++i) {
        vertical[i] = e == 0 ? uint16_t(top[i] << 8) : uint16_t(top[i] * (256 - e) + bottom[i] * e);
    }
    uint8_t* out = bgra + size_t(layout.x0) * 4;
    const size_t done = has_avx2() ? columns_avx2(vertical, layout.columns.data(), layout.width, out) : 0;
    for (size_t c = done; c < layout.width; ++c) {
        const ScaleEntry& h = layout.columns[c];
        const uint32_t o = h.weight;
        for (size_t k = 0; k < 4; ++k) {
            const uint32_t value = vertical[h.first + k] * (256 - o) + vertical[h.second + k] * o;
            out[4 * c + k] = static_cast<uint8_t>((value + 32768) >> 16);
        }
    }
}

}  // namespace voice::screen::convert
