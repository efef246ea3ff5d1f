/*
 * Turns a BGRA picture into luma and subsampled chroma planes, one pair of output rows at a time.
 * The entry point validates both sizes, lays out the planes and, when the sizes differ, builds one
 * interpolation table per axis. It then splits the rows into bands that run on the pool or one
 * after another. The bands share one read-only Job, keep their own scratch rows and write disjoint
 * parts of the output, so they need no locking.
 */
#include "voice/screen/convert.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "voice/pool/pool.hpp"
#include "voice/screen/convert_rows.hpp"

namespace voice::screen::convert {

namespace {

// Rounded half away from zero, saturated to u32, limited to 1..limit.
uint32_t scaled_side(double side, uint32_t limit) {
    // Converting a double outside the uint32_t range is undefined, so large values saturate before
    // the cast. The floor of 1 keeps the scale tables non-empty: a 10000 × 10 picture fitted into
    // 100 × 100 has a height of 0.1, which rounds to 0 and becomes 1.
    const double rounded = std::round(side);
    uint32_t value = 0;
    if (rounded >= double(std::numeric_limits<uint32_t>::max())) value = std::numeric_limits<uint32_t>::max();
    else if (rounded > 0) value = static_cast<uint32_t>(rounded);
    return std::max<uint32_t>(std::min(value, limit), 1);
}

size_t online_processors() {
    // sysconf returns -1 on failure, which counts as one processor.
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online < 1 ? 1 : static_cast<size_t>(online);
}

struct Planes {
    std::span<uint8_t> y;
    uint8_t* u = nullptr;  // first chroma sample of row 0
    uint8_t* v = nullptr;
    size_t chroma_stride = 0;  // bytes per chroma row
    size_t chroma_step = 1;    // bytes between chroma samples in a row
};

Planes planes_of(std::span<uint8_t> output, uint32_t out_w, uint32_t out_h, bool planar) {
    const size_t luma_bytes = size_t(out_w) * out_h;
    uint8_t* chroma = output.data() + luma_bytes;
    // Each I420 chroma plane has a quarter of the luma bytes. For a 4 × 2 output, luma takes bytes
    // 0-7, U starts at 8 and V at 10; in NV12, U starts at 8 and V at 9, and both advance by 2.
    if (planar) return {output.first(luma_bytes), chroma, chroma + luma_bytes / 4, out_w / 2, 1};
    return {output.first(luma_bytes), chroma, chroma + 1, out_w, 2};
}

// Read by all bands at once. The frame, planes and layout are views, so the pixels, the output and
// the two scale tables must outlive the last band.
struct Job {
    FrameView frame;
    uint32_t out_w = 0;
    Planes planes;
    bool scaled = false;
    ScaledLayout layout;
};

// Rows [first, last) of the output; both even.
void convert_band(const Job& job, size_t first, size_t last) {
    const size_t w = job.out_w;
    const Planes& p = job.planes;
    // Scratch for this band alone: one source row of 16-bit values and two sampled output rows.
    // Both stay empty when the frame is read in place.
    std::vector<uint16_t> vertical;
    std::vector<uint8_t> sampled;
    if (job.scaled) {
        vertical.resize(size_t(job.frame.width) * 4);
        sampled.resize(w * 8);
    }
    for (size_t row = first; row < last; row += 2) {
        uint8_t* y_top = p.y.data() + row * w;
        // Two luma rows share one chroma row, hence the halved row index.
        const size_t chroma_offset = (row / 2) * p.chroma_stride;
        const uint8_t* top = nullptr;
        const uint8_t* bottom = nullptr;
        if (job.scaled) {
            top = sampled.data();
            bottom = top + w * 4;
            sample_row(job.layout, static_cast<uint32_t>(row), vertical.data(), sampled.data());
            sample_row(job.layout, static_cast<uint32_t>(row + 1), vertical.data(), sampled.data() + w * 4);
        } else {
            top = job.frame.pixels.data() + row * job.frame.stride;
            bottom = top + job.frame.stride;
        }
        row_pair_bgra(top, bottom, {y_top, y_top + w, p.u + chroma_offset, p.v + chroma_offset, p.chroma_step}, w);
    }
}

}  // namespace

// Maps pixel centres, so shrinking 4 samples to 2 gives positions 0.5 and 2.5: samples 0 and 1,
// then 2 and 3, each with weight 128. Enlarging 2 to 4 starts at -0.25 and ends at 1.25; the clamp
// moves these to 0 and 1. `source` must not be 0, or source - 1 wraps.
std::vector<ScaleEntry> scale_table(uint32_t source, uint32_t scaled, size_t step) {
    std::vector<ScaleEntry> table(scaled);
    for (uint32_t i = 0; i < scaled; ++i) {
        double x = double(source) * (i + 0.5) / double(scaled) - 0.5;
        x = std::clamp(x, 0.0, double(source - 1));
        const auto g = static_cast<uint32_t>(x);
        const uint32_t next = std::min(g + 1, source - 1);
        table[i] = {g * step, next * step, static_cast<uint32_t>((x - g) * 256.0)};
    }
    return table;
}

// The smaller ratio wins, so neither side overflows the output: 1920 × 1080 into 1280 × 800 uses
// 2/3 and gives 1280 × 720.
Fit fit(uint32_t width, uint32_t height, uint32_t out_w, uint32_t out_h) {
    const double s = std::min(double(out_w) / width, double(out_h) / height);
    return {scaled_side(width * s, out_w), scaled_side(height * s, out_h)};
}

BandPlan plan_bands(uint32_t out_h, size_t threads) {
    threads = std::clamp<size_t>(threads, 1, kMaxBands);
    const size_t bands = std::max<size_t>(std::min<size_t>(out_h / kRowsPerBand, threads), 1);
    // Rounds up to an even count, so that no two bands write the same chroma row. With 1080 rows
    // and 8 threads, 135 becomes 136; seven bands cover 952 rows and the last takes 128.
    size_t rows = (out_h + bands - 1) / bands;
    rows += rows % 2;
    return {bands, rows};
}

bool frame_fits(const FrameView& frame) {
    size_t frame_bytes = 0;
    // The overflow test comes first because the later comparison relies on frame_bytes. The last
    // row must also have its full stride in the buffer.
    return !__builtin_mul_overflow(frame.stride, size_t(frame.height), &frame_bytes) && frame.width != 0 &&
           frame.height != 0 && frame.pixels.size() >= frame_bytes && frame.pixels.size() <= kMaxFrameBytes &&
           frame.stride >= size_t(frame.width) * 4;
}

std::expected<void, std::string> validate(const FrameView& frame, uint32_t out_w, uint32_t out_h,
                                          size_t output_bytes) {
    if (!frame_fits(frame)) return std::unexpected(kUnsupportedFrameSize);
    if (out_w == 0 || out_h == 0 || out_w % 2 != 0 || out_h % 2 != 0 ||
        output_bytes != size_t(out_w) * out_h * 3 / 2) {
        return std::unexpected(kInvalidPictureSize);
    }
    return {};
}

std::expected<void, std::string> bgra_to_yuv420_on(size_t threads, const FrameView& frame, uint32_t out_w,
                                                   uint32_t out_h, bool planar, std::span<uint8_t> output) {
    // Must come before the layout: planes_of takes a prefix of the output, and fit divides by the
    // frame's sides.
    if (auto valid = validate(frame, out_w, out_h, output.size()); !valid) return valid;
    Job job{.frame = frame, .out_w = out_w, .planes = planes_of(output, out_w, out_h, planar), .scaled = false, .layout = {}};
    std::vector<ScaleEntry> columns, rows;
    if (frame.width != out_w || frame.height != out_h) {
        const Fit scaled = fit(frame.width, frame.height, out_w, out_h);
        // Column offsets step by 4 bytes per pixel, row offsets by the stride. The column offsets
        // also index the 16-bit scratch row, which has one element per source byte.
        columns = scale_table(frame.width, scaled.width, 4);
        rows = scale_table(frame.height, scaled.height, frame.stride);
        job.scaled = true;
        // An odd leftover puts the extra margin row or column at the bottom or right.
        job.layout = {frame.pixels.data(), frame.width, out_w, (out_w - scaled.width) / 2, (out_h - scaled.height) / 2,
                      scaled.width, scaled.height, columns, rows};
    }
    const BandPlan plan = plan_bands(out_h, threads);
    const auto band = [&](size_t index) {
        const size_t first = index * plan.band_rows;
        const size_t last = index + 1 == plan.bands ? out_h : std::min<size_t>(first + plan.band_rows, out_h);
        if (first < last) convert_band(job, first, last);
    };
    // One band does not ask for the pool; without a pool, the calling thread runs the bands in
    // order.
    auto* pool = plan.bands > 1 ? video_rgba::process_pool() : nullptr;
    if (pool) {
        pool->run(plan.bands, band);
    } else {
        for (size_t index = 0; index < plan.bands; ++index) band(index);
    }
    return {};
}

std::expected<void, std::string> bgra_to_yuv420(const FrameView& frame, uint32_t out_w, uint32_t out_h, bool planar,
                                                std::span<uint8_t> output) {
    return bgra_to_yuv420_on(online_processors(), frame, out_w, out_h, planar, output);
}

}  // namespace voice::screen::convert
