#include "voice/screen/convert_rows.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace voice::screen::convert {

namespace {

int average(const uint8_t* top, const uint8_t* bottom, size_t at) {
    return (int(top[at]) + int(top[at + 4]) + int(bottom[at]) + int(bottom[at + 4]) + 2) >> 2;
}

// Thirty-two pixels a round. Unsigned multiply-adds of the coefficients
// with the samples moved to −128..127 give 25B + 129G and 66R in 16 bits;
// the pairwise sum still fits, and adding back 220 × 128 + 128 wraps into the
// right unsigned 16-bit value.
__attribute__((target("avx2"))) size_t luma_avx2(const uint8_t* bgra, uint8_t* y, size_t width) {
    const __m256i weights = _mm256_set1_epi32(int((66u << 16) | (129u << 8) | 25u));
    const __m256i flip = _mm256_set1_epi8(char(0x80));
    const __m256i bias = _mm256_set1_epi16(short(220 * 128 + 128));
    const __m256i sixteen = _mm256_set1_epi16(16);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    size_t x = 0;
    for (; x + 32 <= width; x += 32) {
        __m256i sums[2];
        for (int k = 0; k < 2; ++k) {
            const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgra + 4 * (x + 16 * k)));
            const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgra + 4 * (x + 16 * k + 8)));
            const __m256i sum = _mm256_hadd_epi16(_mm256_maddubs_epi16(weights, _mm256_xor_si256(first, flip)),
                                                  _mm256_maddubs_epi16(weights, _mm256_xor_si256(second, flip)));
            sums[k] = _mm256_add_epi16(_mm256_srli_epi16(_mm256_add_epi16(sum, bias), 8), sixteen);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(y + x),
                            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(sums[0], sums[1]), order));
    }
    return x;
}

// B, G, R, A sums of the two pixels of each block (16 bits each), from
// eight pixels: bytes regrouped by channel, then added pairwise.
__attribute__((target("avx2"))) inline __m256i pair_sums(const uint8_t* row) {
    const __m256i by_channel = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15,  //
                                                0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
    return _mm256_maddubs_epi16(_mm256_shuffle_epi8(v, by_channel), _mm256_set1_epi8(1));
}

// The rounded B, G, R, A averages of four blocks (two per 128-bit lane).
__attribute__((target("avx2"))) inline __m256i block_averages(const uint8_t* top, const uint8_t* bottom) {
    const __m256i sum = _mm256_add_epi16(pair_sums(top), pair_sums(bottom));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(2)), 2);
}

__attribute__((target("avx2"))) inline __m256i finish_chroma(__m256i sum) {
    return _mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(128)), 8),
                            _mm256_set1_epi32(128));
}

// Eight blocks a round.
__attribute__((target("avx2"))) size_t chroma_avx2(const uint8_t* top, const uint8_t* bottom, uint8_t* u,
                                                   uint8_t* v, size_t step, size_t pairs) {
    const __m256i u_weights = _mm256_setr_epi16(112, -74, -38, 0, 112, -74, -38, 0, 112, -74, -38, 0, 112, -74, -38, 0);
    const __m256i v_weights = _mm256_setr_epi16(-18, -94, 112, 0, -18, -94, 112, 0, -18, -94, 112, 0, -18, -94, 112, 0);
    const __m256i halves = _mm256_setr_epi32(0, 4, 1, 5, 2, 3, 6, 7);
    // After the packs and the lane merge: u0 u1 u4 u5 u2 u3 u6 u7 v0 v1 v4 v5 v2 v3 v6 v7.
    const __m128i planar = _mm_setr_epi8(0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15);
    const __m128i interleaved = _mm_setr_epi8(0, 8, 1, 9, 4, 12, 5, 13, 2, 10, 3, 11, 6, 14, 7, 15);
    size_t j = 0;
    for (; j + 8 <= pairs; j += 8) {
        const __m256i first = block_averages(top + 8 * j, bottom + 8 * j);
        const __m256i second = block_averages(top + 8 * j + 32, bottom + 8 * j + 32);
        // Lanes: blocks 0 1 4 5 | 2 3 6 7.
        const __m256i us = finish_chroma(
            _mm256_hadd_epi32(_mm256_madd_epi16(first, u_weights), _mm256_madd_epi16(second, u_weights)));
        const __m256i vs = finish_chroma(
            _mm256_hadd_epi32(_mm256_madd_epi16(first, v_weights), _mm256_madd_epi16(second, v_weights)));
        const __m256i words = _mm256_packus_epi32(us, vs);
        const __m128i bytes =
            _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), halves));
        if (step == 1) {
            const __m128i uv = _mm_shuffle_epi8(bytes, planar);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(u + j), uv);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(v + j), _mm_srli_si128(uv, 8));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(u + 2 * j), _mm_shuffle_epi8(bytes, interleaved));
        }
    }
    return j;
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

void luma_row_bgra(const uint8_t* bgra, uint8_t* y, size_t width) {
    const size_t done = has_avx2() ? luma_avx2(bgra, y, width) : 0;
    luma_row_scalar(bgra + 4 * done, y + done, width - done);
}

void chroma_row_bgra(const uint8_t* top, const uint8_t* bottom, uint8_t* u, uint8_t* v, size_t step, size_t pairs) {
    const size_t done = has_avx2() ? chroma_avx2(top, bottom, u, v, step, pairs) : 0;
    chroma_row_scalar(top + 8 * done, bottom + 8 * done, u + done * step, v + done * step, step, pairs - done);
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
