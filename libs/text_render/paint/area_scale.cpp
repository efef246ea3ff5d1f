#include "text_render/paint/area_scale.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <vector>

// Both passes take AVX2 where the processor has it, and AVX-512 (with its
// multiply-add instruction) where it has that: then the averaged row between
// them is kept a plane a channel, so that the column pass picks each output
// pixel's source values of one channel for many pixels at once.
#if defined(__GNUC__) && defined(__x86_64__)
#define KESTRAVA_AREA_SCALE_X86 1
#include <immintrin.h>
#endif

namespace ondrel::image {
namespace {

// Weights are fixed point, an output pixel's adding up to exactly one; the
// rows between the two passes keep 7 bits below each channel's unit, so that
// both passes multiply 16-bit signed numbers into 32-bit sums.
constexpr unsigned kAreaWeightBits = 14;
constexpr std::int32_t kAreaWeightOne = 1 << kAreaWeightBits;
constexpr unsigned kRowFractionBits = 7;
constexpr unsigned kRowsShift = kAreaWeightBits - kRowFractionBits;
constexpr unsigned kColumnsShift = kAreaWeightBits + kRowFractionBits;

// Along one axis, for each output position: the first source position it
// covers, how many it covers, and their weights (`stride` a position, an
// even number, the weights past `count` zero).
struct AreaTaps {
    std::size_t stride = 0;
    std::vector<std::size_t> first, count;
    std::vector<std::int16_t> weights;
};

AreaTaps area_taps(std::size_t src, std::size_t dst) {
    AreaTaps axis;
    const std::size_t most = (src + dst - 1) / dst + 1;
    axis.stride = most + most % 2;
    axis.first.resize(dst);
    axis.count.resize(dst);
    axis.weights.assign(dst * axis.stride, 0);
    for (std::size_t i = 0; i < dst; ++i) {
        // In units of 1/dst source pixels, output i covers [begin, end) and source j covers [j·dst, (j+1)·dst).
        const std::size_t begin = i * src, end = (i + 1) * src;
        const std::size_t first = begin / dst, last = (end - 1) / dst;
        axis.first[i] = first;
        axis.count[i] = last - first + 1;
        std::int16_t* weights = &axis.weights[i * axis.stride];
        std::int32_t sum = 0;
        std::size_t largest = 0;
        for (std::size_t j = first; j <= last; ++j) {
            const std::size_t covered = std::min(end, (j + 1) * dst) - std::max(begin, j * dst);
            const auto weight = static_cast<std::int32_t>((covered * kAreaWeightOne + src / 2) / src);
            weights[j - first] = static_cast<std::int16_t>(weight);
            sum += weight;
            if (weight > weights[largest]) largest = j - first;
        }
        // The rounding's remainder goes to the largest weight.
        weights[largest] = static_cast<std::int16_t>(weights[largest] + kAreaWeightOne - sum);
    }
    return axis;
}

std::int16_t rows_result(std::int32_t sum) {
    return static_cast<std::int16_t>((sum + (1 << (kRowsShift - 1))) >> kRowsShift);
}

// One output row averaged over the source rows it covers, a value a source
// byte: in the source's order, or with `plane` values a channel one plane
// after the other (a source pixel's channel c at c · plane plus its column).
struct AveragedRow {
    std::int16_t* values;
    std::size_t plane = 0;  // 0: in the source's order

    std::int16_t& at(std::size_t byte) const { return plane ? values[byte % 4 * plane + byte / 4] : values[byte]; }
};

// Bytes [from, row_bytes) of one output row: the weighted sum of the source rows it covers.
void average_rows_plain(const std::uint8_t* rows, std::size_t row_bytes, const std::int16_t* weights,
                        std::size_t count, std::size_t from, const AveragedRow& out) {
    for (std::size_t x = from; x < row_bytes; ++x) {
        std::int32_t sum = 0;
        for (std::size_t t = 0; t < count; ++t) sum += weights[t] * rows[t * row_bytes + x];
        out.at(x) = rows_result(sum);
    }
}

#if KESTRAVA_AREA_SCALE_X86
// Two weights side by side in each 32-bit lane, as _mm_madd_epi16 takes them.
std::int32_t weight_pair(std::int16_t a, std::int16_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(a)) |
                                     (static_cast<std::uint32_t>(static_cast<std::uint16_t>(b)) << 16));
}

// The source rows of one output row two at a time (the last alone with a
// zero weight), for the vector path: up to 32 rows (beyond 31:1 the plain
// path takes them).
constexpr std::size_t kMostRowPairs = 16;
struct RowPairs {
    std::size_t count = 0;
    const std::uint8_t* a[kMostRowPairs];
    const std::uint8_t* b[kMostRowPairs];
    std::int32_t weights[kMostRowPairs];
    // The next output row's rows past these, fetched ahead while these are
    // averaged: a source row's bytes come in from memory meanwhile.
    std::size_t ahead_count = 0;
    const std::uint8_t* ahead[2 * kMostRowPairs];
};

// Output row y's source rows in pairs, and the next row's rows to fetch ahead.
std::optional<RowPairs> row_pairs(const std::uint8_t* src, std::size_t row_bytes, const AreaTaps& taps,
                                  std::size_t y) {
    const std::size_t count = taps.count[y];
    const std::uint8_t* rows = src + taps.first[y] * row_bytes;
    const std::int16_t* weights = &taps.weights[y * taps.stride];
    RowPairs pairs;
    pairs.count = (count + 1) / 2;
    if (pairs.count > kMostRowPairs) return std::nullopt;
    for (std::size_t p = 0, t = 0; p < pairs.count; ++p, t += 2) {
        const bool both = t + 1 < count;
        pairs.a[p] = rows + t * row_bytes;
        pairs.b[p] = both ? pairs.a[p] + row_bytes : pairs.a[p];
        pairs.weights[p] = weight_pair(weights[t], both ? weights[t + 1] : std::int16_t{0});
    }
    if (y + 1 < taps.first.size())
        for (std::size_t row = taps.first[y] + count;
             row < taps.first[y + 1] + taps.count[y + 1] && pairs.ahead_count < std::size(pairs.ahead); ++row)
            pairs.ahead[pairs.ahead_count++] = src + row * row_bytes;
    return pairs;
}

// Asks for the cache line at byte x of each row fetched ahead, into the
// second-level cache: fetches into the first level wait on its few
// outstanding misses, and the picture comes from memory slower.
void fetch_ahead(const RowPairs& pairs, std::size_t x) {
    for (std::size_t r = 0; r < pairs.ahead_count; ++r)
        _mm_prefetch(reinterpret_cast<const char*>(pairs.ahead[r] + x), _MM_HINT_T1);
}

// Where the two packed results of a block of 16 pixels put each value, for
// the planes: channels 0 and 1 (`pair` 0) or 2 and 3, the pixels in order.
// Per 16-byte quarter q (pixels 4q to 4q + 3), the first holds channel c of
// pixel 4q at word 8q + c and of 4q + 1 at 8q + 4 + c, the second (words 32
// on) those of pixels 4q + 2 and 4q + 3.
__attribute__((target("avx512f"))) __m512i plane_words(int pair) {
    alignas(64) std::int16_t words[32];
    for (int j = 0; j < 32; ++j) {
        const int channel = 2 * pair + j / 16, pixel = j % 16;
        const int quarter = pixel / 4, nth = pixel % 4;
        words[j] = static_cast<std::int16_t>(nth / 2 * 32 + 8 * quarter + nth % 2 * 4 + channel);
    }
    return _mm512_load_si512(words);
}

// The lower (0) or upper (1) 256 bits (all lanes kept: the unmasked forms
// trip GCC 12's uninitialised-value warning).
template <int Half>
__attribute__((target("avx512f"))) inline __m256i half_of(__m512i v) {
    return _mm512_maskz_extracti64x4_epi64(static_cast<__mmask8>(0xFF), v, Half);
}

// The row's first bytes in blocks of 64 where the processor has AVX-512;
// gives how far it went. Its unpacking and packing work within each
// 16-byte quarter, so the values are put back in order, or in their planes.
__attribute__((target("avx512f,avx512bw,avx512vnni"))) std::size_t average_rows_avx512(const RowPairs& pairs,
                                                                                        std::size_t row_bytes,
                                                                                        const AveragedRow& out) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i half = _mm512_set1_epi32(1 << (kRowsShift - 1));
    // The 64-bit lanes of the two packed results, bytes 0-7 of each quarter in
    // the first and 8-15 in the second, in the row's order.
    const __m512i first_half = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
    const __m512i second_half = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    const __m512i planes_01 = plane_words(0), planes_23 = plane_words(1);
    std::size_t x = 0;
    for (; x + 64 <= row_bytes; x += 64) {
        fetch_ahead(pairs, x);
        // Rounded as the other paths round: half a unit added before the shift.
        __m512i sums[4] = {half, half, half, half};
        for (std::size_t p = 0; p < pairs.count; ++p) {
            const __m512i a = _mm512_loadu_si512(pairs.a[p] + x);
            const __m512i b = _mm512_loadu_si512(pairs.b[p] + x);
            const __m512i w = _mm512_set1_epi32(pairs.weights[p]);
            const __m512i low = _mm512_unpacklo_epi8(a, b), high = _mm512_unpackhi_epi8(a, b);
            sums[0] = _mm512_dpwssd_epi32(sums[0], _mm512_unpacklo_epi8(low, zero), w);
            sums[1] = _mm512_dpwssd_epi32(sums[1], _mm512_unpackhi_epi8(low, zero), w);
            sums[2] = _mm512_dpwssd_epi32(sums[2], _mm512_unpacklo_epi8(high, zero), w);
            sums[3] = _mm512_dpwssd_epi32(sums[3], _mm512_unpackhi_epi8(high, zero), w);
        }
        // All lanes shifted; the unmasked form trips GCC 12's uninitialised-value warning.
        for (auto& sum : sums) sum = _mm512_maskz_srai_epi32(static_cast<__mmask16>(0xFFFF), sum, kRowsShift);
        const __m512i first = _mm512_packs_epi32(sums[0], sums[1]), second = _mm512_packs_epi32(sums[2], sums[3]);
        if (out.plane) {
            const __m512i low = _mm512_permutex2var_epi16(first, planes_01, second);
            const __m512i high = _mm512_permutex2var_epi16(first, planes_23, second);
            std::int16_t* pixel = out.values + x / 4;
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel), half_of<0>(low));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel + out.plane), half_of<1>(low));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel + 2 * out.plane), half_of<0>(high));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel + 3 * out.plane), half_of<1>(high));
        } else {
            _mm512_storeu_si512(out.values + x, _mm512_permutex2var_epi64(first, first_half, second));
            _mm512_storeu_si512(out.values + x + 32, _mm512_permutex2var_epi64(first, second_half, second));
        }
    }
    return x;
}

// The row's bytes from `from` in blocks of 32 where the processor has AVX2;
// gives how far it went. Its unpacking and packing work within each 16-byte
// half, so the halves are put back in order.
__attribute__((target("avx2"))) std::size_t average_rows_avx2(const RowPairs& pairs, std::size_t from,
                                                               std::size_t row_bytes, std::int16_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi32(1 << (kRowsShift - 1));
    std::size_t x = from;
    for (; x + 32 <= row_bytes; x += 32) {
        if (x % 64 == 0) fetch_ahead(pairs, x);
        __m256i sums[4] = {zero, zero, zero, zero};
        for (std::size_t p = 0; p < pairs.count; ++p) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs.a[p] + x));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs.b[p] + x));
            const __m256i w = _mm256_set1_epi32(pairs.weights[p]);
            const __m256i low = _mm256_unpacklo_epi8(a, b), high = _mm256_unpackhi_epi8(a, b);
            sums[0] = _mm256_add_epi32(sums[0], _mm256_madd_epi16(_mm256_unpacklo_epi8(low, zero), w));
            sums[1] = _mm256_add_epi32(sums[1], _mm256_madd_epi16(_mm256_unpackhi_epi8(low, zero), w));
            sums[2] = _mm256_add_epi32(sums[2], _mm256_madd_epi16(_mm256_unpacklo_epi8(high, zero), w));
            sums[3] = _mm256_add_epi32(sums[3], _mm256_madd_epi16(_mm256_unpackhi_epi8(high, zero), w));
        }
        for (auto& sum : sums) sum = _mm256_srai_epi32(_mm256_add_epi32(sum, half), kRowsShift);
        // Per half: bytes 0-7 of it, then 8-15.
        const __m256i first = _mm256_packs_epi32(sums[0], sums[1]), second = _mm256_packs_epi32(sums[2], sums[3]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 16), _mm256_permute2x128_si256(first, second, 0x31));
    }
    return x;
}

bool has_avx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool has_avx512_multiply_add() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vnni");
    return has;
}

// The column weights as average_columns_avx2 takes them: for each two output
// pixels and each two source pixels, the first output's two weights side by
// side in the low half's four lanes, the second's in the high half's (zero
// past an odd width's end).
std::vector<std::int32_t> column_weight_lanes(const AreaTaps& columns, std::size_t width) {
    std::vector<std::int32_t> lanes((width + 1) / 2 * columns.stride * 4, 0);
    for (std::size_t x = 0; x < width; ++x) {
        const std::int16_t* weights = &columns.weights[x * columns.stride];
        std::int32_t* out = &lanes[x / 2 * columns.stride * 4 + x % 2 * 4];
        for (std::size_t t = 0; t < columns.stride; t += 2, out += 8)
            std::fill_n(out, 4, weight_pair(weights[t], weights[t + 1]));
    }
    return lanes;
}

// Output pixels from the averaged row (read up to three pixels past its end,
// which the caller pads), two at a time, one in each half, each taking two
// source pixels at a time.
__attribute__((target("avx2"))) void average_columns_avx2(const std::int16_t* row, const AreaTaps& columns,
                                                          const std::int32_t* lanes, std::uint8_t* out,
                                                          std::size_t width, bool swap_red_blue) {
    const __m256i half = _mm256_set1_epi32(1 << (kColumnsShift - 1));
    const __m256i red_blue = _mm256_setr_epi8(2, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,  //
                                              2, 1, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (std::size_t x = 0; x < width; x += 2) {
        const bool second = x + 1 < width;
        const std::int32_t* weights = lanes + x / 2 * columns.stride * 4;
        const std::int16_t* a = row + columns.first[x] * 4;
        const std::int16_t* b = second ? row + columns.first[x + 1] * 4 : a;
        const std::size_t count = std::max(columns.count[x], second ? columns.count[x + 1] : 0);
        __m256i sums = _mm256_setzero_si256();
        for (std::size_t t = 0; t < count; t += 2) {
            // Per half, the channels of its two source pixels side by side, then each channel's two weighted values added.
            const __m256i two = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + t * 4))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + t * 4)), 1);
            const __m256i pairs = _mm256_unpacklo_epi16(two, _mm256_srli_si256(two, 8));
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + t * 4));
            sums = _mm256_add_epi32(sums, _mm256_madd_epi16(pairs, w));
        }
        sums = _mm256_srai_epi32(_mm256_add_epi32(sums, half), kColumnsShift);
        const __m256i words = _mm256_packs_epi32(sums, sums);
        __m256i bytes = _mm256_packus_epi16(words, words);
        if (swap_red_blue) bytes = _mm256_shuffle_epi8(bytes, red_blue);
        const auto first = static_cast<std::uint32_t>(_mm256_cvtsi256_si32(bytes));
        std::memcpy(out + x * 4, &first, 4);
        if (second) {
            const auto next = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
            std::memcpy(out + x * 4 + 4, &next, 4);
        }
    }
}

// The planar column pass's output pixels in groups of up to 16 whose source
// values of one channel lie within 64 of the group's first (two 512-bit
// loads): for each pair of taps k, which two of those 64 values each pixel
// takes (word 2i and 2i + 1 for the group's i-th pixel) and their weights
// side by side (its lane i); zero weights past a pixel's taps.
struct PlanarColumns {
    struct Group {
        std::size_t first_pixel, pixels, first_value;
    };
    static constexpr std::size_t kGroupValues = 64, kMostGroupPixels = 16;
    std::size_t tap_pairs = 0;
    std::vector<Group> groups;
    std::vector<std::int16_t> picks;    // 32 a group and pair of taps
    std::vector<std::int32_t> weights;  // 16 a group and pair of taps

    // Empty where a pixel covers more than a group's values.
    PlanarColumns(const AreaTaps& columns, std::size_t width) {
        if (columns.stride > kGroupValues) return;
        tap_pairs = columns.stride / 2;
        for (std::size_t x = 0; x < width;) {
            Group group{x, 0, columns.first[x]};
            while (group.pixels < kMostGroupPixels && x < width &&
                   columns.first[x] + columns.stride <= group.first_value + kGroupValues) {
                ++group.pixels;
                ++x;
            }
            add(columns, group);
        }
    }

    void add(const AreaTaps& columns, const Group& group) {
        groups.push_back(group);
        for (std::size_t k = 0; k < tap_pairs; ++k) {
            std::int16_t pick[32] = {};
            std::int32_t weight[16] = {};
            for (std::size_t i = 0; i < group.pixels; ++i) {
                const std::size_t x = group.first_pixel + i, from = columns.first[x] - group.first_value + 2 * k;
                pick[2 * i] = static_cast<std::int16_t>(from);
                pick[2 * i + 1] = static_cast<std::int16_t>(from + 1);
                const std::int16_t* w = &columns.weights[x * columns.stride + 2 * k];
                weight[i] = weight_pair(w[0], w[1]);
            }
            picks.insert(picks.end(), std::begin(pick), std::end(pick));
            weights.insert(weights.end(), std::begin(weight), std::end(weight));
        }
    }
};

// Output pixels from the averaged row's planes (read up to 64 values from a
// group's first, which the caller pads), a group at a time: for each pair of
// taps and each channel, the group's pixels' two source values picked from
// the channel's 64, times their weights; the four channels' results put
// together into each pixel's four bytes.
__attribute__((target("avx512f,avx512bw,avx512vnni"))) void average_columns_planar(const AveragedRow& row,
                                                                                    const PlanarColumns& columns,
                                                                                    std::uint8_t* out,
                                                                                    bool swap_red_blue) {
    const __m512i half = _mm512_set1_epi32(1 << (kColumnsShift - 1));
    // All lanes kept: the unmasked shift trips GCC 12's uninitialised-value warning.
    const auto all = static_cast<__mmask16>(0xFFFF);
    const std::int16_t* picks = columns.picks.data();
    const std::int32_t* weights = columns.weights.data();
    for (const auto& group : columns.groups) {
        __m512i low[4], high[4], sums[4];
        for (std::size_t c = 0; c < 4; ++c) {
            const std::int16_t* values = row.values + c * row.plane + group.first_value;
            low[c] = _mm512_loadu_si512(values);
            high[c] = _mm512_loadu_si512(values + 32);
            sums[c] = half;
        }
        for (std::size_t k = 0; k < columns.tap_pairs; ++k, picks += 32, weights += 16) {
            const __m512i pick = _mm512_loadu_si512(picks), w = _mm512_loadu_si512(weights);
            for (std::size_t c = 0; c < 4; ++c)
                sums[c] = _mm512_dpwssd_epi32(sums[c], _mm512_permutex2var_epi16(low[c], pick, high[c]), w);
        }
        for (auto& sum : sums) sum = _mm512_maskz_srai_epi32(all, sum, kColumnsShift);
        // Each channel's result is a byte already: the sums of weights and of the rows' values keep it under 256.
        const __m512i red = swap_red_blue ? sums[2] : sums[0], blue = swap_red_blue ? sums[0] : sums[2];
        const __m512i pixels =
            _mm512_or_si512(_mm512_or_si512(red, _mm512_maskz_slli_epi32(all, sums[1], 8)),
                            _mm512_or_si512(_mm512_maskz_slli_epi32(all, blue, 16), _mm512_maskz_slli_epi32(all, sums[3], 24)));
        _mm512_mask_storeu_epi32(out + group.first_pixel * 4, static_cast<__mmask16>((1u << group.pixels) - 1), pixels);
    }
}
#endif

// Output pixels [from, width).
void average_columns_plain(const std::int16_t* row, const AreaTaps& columns, std::uint8_t* out, std::size_t from,
                           std::size_t width, bool swap_red_blue) {
    for (std::size_t x = from; x < width; ++x) {
        const std::int16_t* weights = &columns.weights[x * columns.stride];
        const std::int16_t* pixel = row + columns.first[x] * 4;
        for (std::size_t c = 0; c < 4; ++c) {
            std::int32_t sum = 0;
            for (std::size_t t = 0; t < columns.count[x]; ++t) sum += weights[t] * pixel[t * 4 + c];
            const std::size_t to = swap_red_blue && c != 1 && c != 3 ? 2 - c : c;
            out[x * 4 + to] = static_cast<std::uint8_t>((sum + (1 << (kColumnsShift - 1))) >> kColumnsShift);
        }
    }
}

// A whole picture copied with each pixel's first and third bytes swapped.
void copy_swapping_red_blue(const std::uint8_t* src, std::uint8_t* dst, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint32_t p;
        std::memcpy(&p, src + i * 4, 4);
        p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        std::memcpy(dst + i * 4, &p, 4);
    }
}

// One output row's bytes: the source rows it covers averaged, with
// kRowFractionBits below the unit. Planes are written where the processor
// has AVX-512 (the plain path takes the row's end).
void average_rows(const std::uint8_t* src, std::size_t row_bytes, const AreaTaps& taps, std::size_t y,
                  VectorWidth widest, const AveragedRow& out) {
    const std::uint8_t* rows = src + taps.first[y] * row_bytes;
    const std::size_t count = taps.count[y];
    const std::int16_t* weights = &taps.weights[y * taps.stride];
    std::size_t done = 0;
#if KESTRAVA_AREA_SCALE_X86
    if (widest != VectorWidth::none && has_avx2())
        if (const auto pairs = row_pairs(src, row_bytes, taps, y)) {
            if (widest == VectorWidth::widest && has_avx512_multiply_add())
                done = average_rows_avx512(*pairs, row_bytes, out);
            if (!out.plane) done = average_rows_avx2(*pairs, done, row_bytes, out.values);
        }
#else
    (void)widest;
#endif
    average_rows_plain(rows, row_bytes, weights, count, done, out);
}

// The column pass of one picture: its taps and, where a vector path takes
// them, its groups of pixels from planes (with AVX-512, where a pixel covers
// at most a group's values) or its weight lanes (two pixels at a time with AVX2).
struct ColumnPass {
    AreaTaps taps;
#if KESTRAVA_AREA_SCALE_X86
    std::optional<PlanarColumns> planar;
    std::vector<std::int32_t> lanes;
#endif

    ColumnPass(std::size_t src, std::size_t dst, VectorWidth widest) : taps(area_taps(src, dst)) {
#if KESTRAVA_AREA_SCALE_X86
        if (widest == VectorWidth::widest && has_avx512_multiply_add() && taps.stride <= PlanarColumns::kGroupValues)
            planar.emplace(taps, dst);
        else if (widest != VectorWidth::none && has_avx2()) lanes = column_weight_lanes(taps, dst);
#else
        (void)widest;
#endif
    }

    // Values a plane of the averaged row takes, 0 for the source's order.
    std::size_t plane(std::size_t src_width) const {
#if KESTRAVA_AREA_SCALE_X86
        if (planar) return src_width + PlanarColumns::kGroupValues;
#endif
        (void)src_width;
        return 0;
    }

    void average(const AveragedRow& row, std::uint8_t* out, std::size_t width, bool swap_red_blue) const {
#if KESTRAVA_AREA_SCALE_X86
        if (planar) return average_columns_planar(row, *planar, out, swap_red_blue);
        if (!lanes.empty()) return average_columns_avx2(row.values, taps, lanes.data(), out, width, swap_red_blue);
#endif
        average_columns_plain(row.values, taps, out, 0, width, swap_red_blue);
    }
};

// What scaling one size to another takes besides the pictures: the taps of
// both passes and the averaged row between them.
struct ScalePlan {
    struct Key {
        std::size_t src_width, src_height, dst_width, dst_height;
        VectorWidth widest;
        bool operator==(const Key&) const = default;
    };
    Key key;
    AreaTaps rows;
    ColumnPass columns;
    std::size_t plane;
    std::vector<std::int16_t> averaged;

    explicit ScalePlan(const Key& k)
        : key(k), rows(area_taps(k.src_height, k.dst_height)), columns(k.src_width, k.dst_width, k.widest),
          plane(columns.plane(k.src_width)),
          // Planes padded by a group's values, or seven pixels past the row: the
          // AVX2 column pass reads a pixel's source pixels in fours.
          averaged(plane ? 4 * plane : k.src_width * 4 + 28, 0) {}

    AveragedRow row() { return {averaged.data(), plane}; }
};

// The thread's plans for the last few pairs of sizes, the latest used first:
// a grid of cameras scales picture after picture of one size to tiles whose
// sizes differ by a pixel where the grid's width does not divide evenly.
constexpr std::size_t kPlansKept = 4;

ScalePlan& scale_plan(const ScalePlan::Key& key) {
    thread_local std::vector<ScalePlan> plans;
    auto found = std::ranges::find(plans, key, &ScalePlan::key);
    if (found == plans.end()) {
        if (plans.size() == kPlansKept) plans.pop_back();
        plans.emplace_back(key);
        found = plans.end() - 1;
    }
    std::rotate(plans.begin(), found, found + 1);
    return plans.front();
}

}  // namespace

void scale_down_by_area(std::span<const std::uint8_t> src, std::size_t src_width, std::size_t src_height,
                        std::span<std::uint8_t> dst, std::size_t dst_width, std::size_t dst_height,
                        ChannelOrder order, VectorWidth widest) {
    assert(dst_width > 0 && dst_height > 0 && dst_width <= src_width && dst_height <= src_height);
    assert(src.size() >= src_width * src_height * 4 && dst.size() >= dst_width * dst_height * 4);
    const bool swap_red_blue = order == ChannelOrder::swap_red_blue;
    if (dst_width == src_width && dst_height == src_height) {
        if (swap_red_blue) copy_swapping_red_blue(src.data(), dst.data(), src_width * src_height);
        else std::memcpy(dst.data(), src.data(), src_width * src_height * 4);
        return;
    }
    ScalePlan& plan = scale_plan({src_width, src_height, dst_width, dst_height, widest});
    const std::size_t row_bytes = src_width * 4;
    for (std::size_t y = 0; y < dst_height; ++y) {
        average_rows(src.data(), row_bytes, plan.rows, y, widest, plan.row());
        plan.columns.average(plan.row(), dst.data() + y * dst_width * 4, dst_width, swap_red_blue);
    }
}

}  // namespace ondrel::image
