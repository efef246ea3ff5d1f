// Row converters: scalar, SSE4.1, AVX2 and AVX-512, all on the same integer
// arithmetic.
#include "voice/video/rgba.hpp"

#include <algorithm>
#include <cstring>

#include <immintrin.h>

namespace voice::video_rgba {

// Coefficients are scaled by 256, and the 128 in c rounds the final shift. For Y 81, U 90, V 240,
// c is 19498: red is 65306 >> 8 = 255, green 2 >> 8 = 0, and blue -110 >> 8 = -1, which the clamp
// lifts to 0. The vector kernels must keep these constants and this rounding to give equal bytes.
Rgb bt601(int luma, int u, int v) {
    const int c = 298 * (luma - 16) + 128;
    const auto clamp = [](int value) { return static_cast<uint8_t>(std::clamp(value >> 8, 0, 255)); };
    return {clamp(c + 409 * (v - 128)), clamp(c - 100 * (u - 128) - 208 * (v - 128)), clamp(c + 516 * (u - 128))};
}

namespace {

// Both from and width are pixel positions in the whole row, not a count, so a kernel can hand over
// its tail with unmoved pointers. An odd last pixel uses the chroma sample at x / 2 by itself.
void scalar_pixels(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, size_t from, size_t width) {
    for (size_t x = from; x < width; ++x) {
        const Rgb rgb = bt601(y[x], u[x / 2], v[x / 2]);
        out[4 * x] = rgb.r;
        out[4 * x + 1] = rgb.g;
        out[4 * x + 2] = rgb.b;
        out[4 * x + 3] = 255;
    }
}

// Eight pixels per 128-bit lane, in 32-bit sums from multiply-adds of int16
// pairs: (Y, 1)·(298, 128 − 298·16) gives c, (U−128, V−128) pairs give the
// chroma terms; saturating packs do the clamp. load_y/u/v hold one int16 per
// pixel (chroma duplicated).
#define KESTRAVA_YUV_LANE(V, P, load)                                                                            \
    const V ones = P##_set1_epi16(1);                                                                          \
    const V kc = P##_set1_epi32(static_cast<int>((static_cast<uint32_t>(128 - 298 * 16) << 16) | 298u));      \
    const V c0 = P##_madd_epi16(P##_unpacklo_epi16(load##_y, ones), kc);                                       \
    const V c1 = P##_madd_epi16(P##_unpackhi_epi16(load##_y, ones), kc);                                       \
    const V u16 = P##_sub_epi16(load##_u, P##_set1_epi16(128));                                                \
    const V v16 = P##_sub_epi16(load##_v, P##_set1_epi16(128));                                                \
    const V uv0 = P##_unpacklo_epi16(u16, v16);                                                                \
    const V uv1 = P##_unpackhi_epi16(u16, v16);                                                                \
    const V kr = P##_set1_epi32(409 << 16);                                                                    \
    const V kg = P##_set1_epi32(static_cast<int>((static_cast<uint32_t>(-208) << 16) | static_cast<uint16_t>(-100))); \
    const V kb = P##_set1_epi32(516);                                                                          \
    const V r = P##_packs_epi32(P##_srai_epi32(P##_add_epi32(c0, P##_madd_epi16(uv0, kr)), 8),                  \
                                P##_srai_epi32(P##_add_epi32(c1, P##_madd_epi16(uv1, kr)), 8));                 \
    const V g = P##_packs_epi32(P##_srai_epi32(P##_add_epi32(c0, P##_madd_epi16(uv0, kg)), 8),                  \
                                P##_srai_epi32(P##_add_epi32(c1, P##_madd_epi16(uv1, kg)), 8));                 \
    const V b = P##_packs_epi32(P##_srai_epi32(P##_add_epi32(c0, P##_madd_epi16(uv0, kb)), 8),                  \
                                P##_srai_epi32(P##_add_epi32(c1, P##_madd_epi16(uv1, kb)), 8));                 \
    const V rg = P##_packus_epi16(r, g);                                                                       \
    const V ba = P##_packus_epi16(b, P##_set1_epi16(255));                                                     \
    const V rb = P##_unpacklo_epi8(rg, ba);                                                                    \
    const V ga = P##_unpackhi_epi8(rg, ba);                                                                    \
    const V px0 = P##_unpacklo_epi8(rb, ga);                                                                   \
    const V px1 = P##_unpackhi_epi8(rb, ga);

// Reads exactly four bytes, so the last step of a row does not touch memory past its chroma.
// memcpy allows any alignment, and the remaining register bytes are zero.
__attribute__((target("sse4.1"))) __m128i load4(const uint8_t* bytes) {
    int32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return _mm_cvtsi32_si128(value);
}

__attribute__((target("sse4.1"))) void sse41_row(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                                 uint8_t* out, size_t width) {
    size_t x = 0;
    // Eight more pixels guarantee four more chroma samples. x stays even, so x / 2 always lands on
    // the sample of the step's first pixel.
    for (; x + 8 <= width; x += 8) {
        const __m128i u4 = load4(u + x / 2);
        const __m128i v4 = load4(v + x / 2);
        const __m128i in_y = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x)));
        // Interleaving the samples with themselves doubles each one, a a b b and so on, giving
        // every pixel its own chroma before widening to 16 bits.
        const __m128i in_u = _mm_cvtepu8_epi16(_mm_unpacklo_epi8(u4, u4));
        const __m128i in_v = _mm_cvtepu8_epi16(_mm_unpacklo_epi8(v4, v4));
        // Defines px0 with pixels 0–3 and px1 with pixels 4–7, both as R, G, B, A bytes. The sums
        // after the shift lie between about -277 and 534, so the pack to 16 bits loses nothing and
        // the unsigned pack to bytes clamps to 0–255 just as bt601 does. The constants are int16
        // pairs: 298 multiplies Y while -4640, which is 128 - 298 · 16, multiplies the 1 beside
        // it.
        KESTRAVA_YUV_LANE(__m128i, _mm, in)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), px0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x + 16), px1);
    }
    // Finishes the last zero to seven pixels; a row narrower than eight is done entirely here.
    scalar_pixels(y, u, v, out, x, width);
}

// Sixteen pixels: lane 0 holds pixels 0–7, lane 1 pixels 8–15.
__attribute__((target("avx2"))) void avx2_row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out,
                                              size_t width) {
    size_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2));
        const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2));
        const __m256i in_y = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x)));
        const __m256i in_u = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(u8, u8));
        const __m256i in_v = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(v8, v8));
        // The unpacks work inside each 128-bit lane, so px0 comes out with pixels 0–3 and 8–11,
        // px1 with 4–7 and 12–15. The permutes restore the order: 0x20 joins the two low lanes
        // into pixels 0–7, 0x31 the two high lanes into 8–15.
        KESTRAVA_YUV_LANE(__m256i, _mm256, in)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_permute2x128_si256(px0, px1, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x + 32), _mm256_permute2x128_si256(px0, px1, 0x31));
    }
    // The pointers move on here because the next kernel counts from zero. x is a multiple of 16,
    // so luma and chroma stay aligned with each other.
    sse41_row(y + x, u + x / 2, v + x / 2, out + 4 * x, width - x);
}

// GCC 12's AVX-512 shifts start from a deliberately undefined vector, which
// -Wmaybe-uninitialized reports inside the compiler's own header.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Thirty-two pixels: lane k holds pixels 8k–8k+7, so px0 lane k is pixels
// 8k–8k+3 and px1 lane k pixels 8k+4–8k+7; the stores interleave the lanes.
__attribute__((target("avx512f,avx512bw,avx2"))) void avx512_row(const uint8_t* y, const uint8_t* u,
                                                                  const uint8_t* v, uint8_t* out, size_t width) {
    size_t x = 0;
    // Indices count 64-bit halves of a lane, two pixels each; 0–7 pick from px0 and 8–15 from px1.
    // So 0, 1, 8, 9 are pixels 0–7 and 2, 3, 10, 11 are pixels 8–15; the second table does the
    // same for 16–31.
    const __m512i first_half = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
    const __m512i second_half = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    for (; x + 32 <= width; x += 32) {
        const __m128i u_bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + x / 2));
        const __m128i v_bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x / 2));
        const __m512i in_y = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + x)));
        // The set call takes its upper half first, so the doubled samples of pixels 16–31 come
        // before those of 0–15. Widening then keeps pixel order across the lanes.
        const __m512i in_u = _mm512_cvtepu8_epi16(
            _mm256_set_m128i(_mm_unpackhi_epi8(u_bytes, u_bytes), _mm_unpacklo_epi8(u_bytes, u_bytes)));
        const __m512i in_v = _mm512_cvtepu8_epi16(
            _mm256_set_m128i(_mm_unpackhi_epi8(v_bytes, v_bytes), _mm_unpacklo_epi8(v_bytes, v_bytes)));
        KESTRAVA_YUV_LANE(__m512i, _mm512, in)
        _mm512_storeu_si512(out + 4 * x, _mm512_permutex2var_epi64(px0, first_half, px1));
        _mm512_storeu_si512(out + 4 * x + 64, _mm512_permutex2var_epi64(px0, second_half, px1));
    }
    // Each narrower kernel takes what the wider one leaves: of 47 pixels, 32 are done here, none
    // by the AVX2 loop, eight by SSE4.1 and seven by the scalar loop.
    avx2_row(y + x, u + x / 2, v + x / 2, out + 4 * x, width - x);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#undef KESTRAVA_YUV_LANE

}  // namespace

bool row_kernel_supported(RowKernel kernel) {
    switch (kernel) {
    case RowKernel::scalar: return true;
    case RowKernel::sse41: return __builtin_cpu_supports("sse4.1");
    // A kernel needs the features of the ones it passes its tail to, which is why SSE4.1 is tested
    // here and the AVX2 answer is reused for AVX-512.
    case RowKernel::avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("sse4.1");
    case RowKernel::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               row_kernel_supported(RowKernel::avx2);
    }
    return false;
}

RowKernel best_row_kernel() {
    // A function-local static is initialised once even when several threads arrive together, so
    // calling this for each row costs little. Candidates are tried from widest to narrowest.
    static const RowKernel best = [] {
        __builtin_cpu_init();
        if (row_kernel_supported(RowKernel::avx512)) return RowKernel::avx512;
        if (row_kernel_supported(RowKernel::avx2)) return RowKernel::avx2;
        if (row_kernel_supported(RowKernel::sse41)) return RowKernel::sse41;
        return RowKernel::scalar;
    }();
    return best;
}

// The kernel is not checked against the processor: one that row_kernel_supported refuses can stop
// the program on an illegal instruction. The kernels give the same bytes, so the choice affects
// speed alone.
void convert_row(RowKernel kernel, const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, size_t width) {
    switch (kernel) {
    case RowKernel::scalar: return scalar_pixels(y, u, v, out, 0, width);
    case RowKernel::sse41: return sse41_row(y, u, v, out, width);
    case RowKernel::avx2: return avx2_row(y, u, v, out, width);
    case RowKernel::avx512: return avx512_row(y, u, v, out, width);
    }
}

}  // namespace voice::video_rgba
