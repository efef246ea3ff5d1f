/*
 * Turns PNG, JPEG and WebP bytes into straight-alpha RGBA pixels, writes such pixels back as PNG
 * or JPEG, and resizes them. decode() picks a decoder by the leading bytes. PNG goes straight to
 * libpng, while the JPEG and WebP paths first need the module behind codec_libraries::seam and
 * give a translated error without it. Failures come back as the error of std::expected; those of
 * libjpeg arrive by longjmp in the function that set the jump. resize_lanczos3() works out the
 * filter weights of each axis first, then filters across and down in two passes.
 */
#include "ui/image_codec.hpp"

#include <png.h>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <numbers>

#include "i18n/i18n.hpp"
#include "ui/codec_libraries.hpp"
#include "util/log.hpp"

namespace kestrava::ui::image_codec {

namespace {

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::ui");
    return *logger;
}

// A codec library's failure: its own words (English) go to the log, the
// user reads ours (a catalogue key) in the interface language.
std::string library_failure(std::string_view ours, std::string_view library_words) {
    log().info("image codec: {} ({})", ours, library_words);
    return std::string(i18n::tr(ours));
}

bool is_png(std::span<const std::uint8_t> b) { return b.size() >= 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G'; }
bool is_jpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

std::expected<RgbaImage, std::string> decode_png(std::span<const std::uint8_t> bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        std::string error = library_failure(i18n::marked("damaged PNG image"), png.message);
        png_image_free(&png);
        return std::unexpected(error);
    }
    // Set before PNG_IMAGE_SIZE below, which counts the bytes from the format: width × height × 4
    // here. libpng converts palette, grey and 16-bit files to it.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image{png.width, png.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
    // A row stride of 0 means tightly packed rows. A successful finish releases libpng's state
    // itself, so only the failure paths call png_image_free.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        std::string error = library_failure(i18n::marked("damaged PNG image"), png.message);
        png_image_free(&png);
        return std::unexpected(error);
    }
    return image;
}

// libjpeg reports errors through a callback that must not return: it jumps back.
struct JpegError {
    // Must stay the first member: jpeg_error_exit gets a pointer to it and casts that to the whole
    // JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpeg_error_exit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

std::expected<RgbaImage, std::string> decode_jpeg(std::span<const std::uint8_t> bytes) {
    const auto& codecs = codec_libraries::seam.module();  // its error is logged once
    if (!codecs) return std::unexpected(std::string(i18n::tr("couldn't decode a JPEG image")));
    const auto& jpeg = **codecs;
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg.jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_error_exit;
    // Declared before setjmp, so that a jump back does not skip the vector's destructor.
    RgbaImage image;
    std::vector<std::uint8_t> row;
    // Armed before jpeg_CreateDecompress, which can itself report an error. info starts zeroed, so
    // destroying it is valid even if the creation failed.
    if (setjmp(error.jump)) {
        jpeg.jpeg_destroy_decompress(&info);
        return std::unexpected(library_failure(i18n::marked("damaged JPEG image"), error.message));
    }
    jpeg.jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof(info));
    jpeg.jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg.jpeg_read_header(&info, TRUE);
    // jpeg_read_header picks a default output colour space, so this has to come after it and
    // before the start. The libjpeg-turbo extension writes four bytes a pixel with alpha at 255.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg.jpeg_start_decompress(&info);
    // The output size is settled by jpeg_start_decompress; the buffer can't be sized from these
    // fields earlier.
    image.width = info.output_width;
    image.height = info.output_height;
    image.rgba.resize(std::size_t{image.width} * image.height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {image.rgba.data() + std::size_t{info.output_scanline} * image.width * 4};
        jpeg.jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg.jpeg_finish_decompress(&info);
    jpeg.jpeg_destroy_decompress(&info);
    return image;
}

// The window sinc(x) · sinc(x / 3): 1 at the centre, 0 from 3 outwards. The early return avoids 0
// / 0 at the centre. Between 1 and 2 it is negative, about -0.135 at 1.5, so filtered values can
// fall below 0 or rise above 255 and need clamping.
double lanczos3(double x) {
    x = std::abs(x);
    if (x < 1e-9) return 1.0;
    if (x >= 3.0) return 0.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// Contributions of source samples to each destination sample along one axis.
struct Taps {
    // The source index weights[0] applies to; weights[k] belongs to sample first + k.
    std::size_t first = 0;
    std::vector<double> weights;
};

// Shrinking widens the filter by the scale so that every source sample counts; enlarging keeps its
// radius at 3. From 100 to 50 samples the scale is 2 and the support 6: destination 0 has its
// centre at 1.0, spans -5 to 7, and is cut to samples 0 to 7.
std::vector<Taps> axis_taps(std::uint32_t source, std::uint32_t dest) {
    const double scale = static_cast<double>(source) / dest;
    const double support = 3.0 * std::max(scale, 1.0);
    const double stretch = std::max(scale, 1.0);
    std::vector<Taps> taps(dest);
    for (std::uint32_t i = 0; i < dest; ++i) {
        const double centre = (i + 0.5) * scale;
        const auto lo = static_cast<std::int64_t>(std::floor(centre - support));
        const auto hi = static_cast<std::int64_t>(std::ceil(centre + support));
        const std::int64_t first = std::max<std::int64_t>(lo, 0);
        const std::int64_t last = std::min<std::int64_t>(hi, static_cast<std::int64_t>(source) - 1);
        double total = 0.0;
        taps[i].first = static_cast<std::size_t>(first);
        for (std::int64_t s = first; s <= last; ++s) {
            // Sample s has its centre at s + 0.5, in the same coordinates as `centre`. Dividing by
            // the stretch brings the distance back to the window's own -3 to 3.
            const double w = lanczos3((s + 0.5 - centre) / stretch);
            taps[i].weights.push_back(w);
            total += w;
        }
        // Weights are scaled to add up to 1, so a flat colour keeps its value, also at the edges
        // where part of the window was cut off.
        if (total != 0.0)
            for (double& w : taps[i].weights) w /= total;
    }
    return taps;
}

std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// Bytes 4 to 7 hold the RIFF length and are not compared; bytes 8 to 11 tell WebP from other RIFF
// files.
bool is_webp(std::span<const std::uint8_t> b) {
    return b.size() >= 12 && b[0] == 'R' && b[1] == 'I' && b[2] == 'F' && b[3] == 'F' && b[8] == 'W' && b[9] == 'E' &&
           b[10] == 'B' && b[11] == 'P';
}

std::expected<RgbaImage, std::string> decode_webp(std::span<const std::uint8_t> bytes, const SizeCheck& check) {
    const auto& codecs = codec_libraries::seam.module();  // its error is logged once
    if (!codecs) return std::unexpected(std::string(i18n::tr("couldn't decode a WebP image")));
    const auto& webp = **codecs;
    // The demuxer reads from the caller's bytes without copying them, so they must outlive it.
    const WebPData data{bytes.data(), bytes.size()};
    WebPDemuxer* demux = webp.WebPDemuxInternal(&data, 0, nullptr, WEBP_DEMUX_ABI_VERSION);
    if (!demux) return std::unexpected(std::string(i18n::tr("damaged WebP image")));
    // Closes the demuxer on every return below. The iterator's closer is declared later and so
    // runs first, while the demuxer still exists.
    struct DemuxCloser {
        const codec_libraries::Api& webp;
        WebPDemuxer* demux;
        ~DemuxCloser() { webp.WebPDemuxDelete(demux); }
    } closer{webp, demux};
    const std::uint32_t width = webp.WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
    const std::uint32_t height = webp.WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
    if (check)
        if (auto error = check(width, height)) return std::unexpected(std::move(*error));
    WebPIterator frame;
    // Frames are numbered from 1; 0 would ask for the last one.
    if (!webp.WebPDemuxGetFrame(demux, 1, &frame)) return std::unexpected(std::string(i18n::tr("damaged WebP image: no picture")));
    struct IteratorCloser {
        const codec_libraries::Api& webp;
        WebPIterator* frame;
        ~IteratorCloser() { webp.WebPDemuxReleaseIterator(frame); }
    } release{webp, &frame};
    // The decoder writes straight into the canvas buffer, so the frame must lie within it. The
    // sums are 64-bit and can't wrap: on a canvas 100 wide, a frame at offset 10 may be 90 wide
    // but not 91.
    if (frame.x_offset < 0 || frame.y_offset < 0 || std::uint64_t(frame.x_offset) + std::uint64_t(frame.width) > width ||
        std::uint64_t(frame.y_offset) + std::uint64_t(frame.height) > height)
        return std::unexpected(std::string(i18n::tr("damaged WebP image: frame outside the canvas")));

    // Zero-filled, so the canvas around a smaller frame stays transparent.
    RgbaImage out{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 0)};
    const std::size_t stride = std::size_t{width} * 4;
    std::uint8_t* origin = out.rgba.data() + std::size_t(frame.y_offset) * stride + std::size_t(frame.x_offset) * 4;
    // Bytes from the frame's first pixel to the end of its last row, which needs no full stride. A
    // 40 × 20 frame at (10, 5) on a canvas 100 wide has stride 400, starts at byte 2040 and spans
    // 19 × 400 + 160 = 7760.
    const std::size_t span = stride * std::size_t(frame.height - 1) + std::size_t(frame.width) * 4;
    if (!webp.WebPDecodeRGBAInto(frame.fragment.bytes, frame.fragment.size, origin, span, static_cast<int>(stride)))
        return std::unexpected(std::string(i18n::tr("damaged WebP image")));
    return out;
}

std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes) {
    if (is_png(bytes)) return decode_png(bytes);
    if (is_jpeg(bytes)) return decode_jpeg(bytes);
    if (is_webp(bytes)) return decode_webp(bytes);
    return std::unexpected(std::string(bytes.empty() ? i18n::tr("the file is empty") : i18n::tr("unsupported image format")));
}

std::expected<std::vector<std::uint8_t>, std::string> encode_png(const RgbaImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call only measures the output; the second, below, writes into a buffer of that
    // size. Both read width × height × 4 bytes from image.rgba.
    if (!png_image_write_get_memory_size(png, size, 0, image.rgba.data(), 0, nullptr))
        return std::unexpected(library_failure(i18n::marked("couldn't write a PNG image"), png.message));
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr))
        return std::unexpected(library_failure(i18n::marked("couldn't write a PNG image"), png.message));
    // The write sets size to the bytes really used.
    out.resize(size);
    return out;
}

std::expected<std::vector<std::uint8_t>, std::string> encode_jpeg(const RgbaImage& image, int quality) {
    const auto& codecs = codec_libraries::seam.module();  // its error is logged once
    if (!codecs) return std::unexpected(std::string(i18n::tr("couldn't write a JPEG image")));
    const auto& jpeg = **codecs;
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg.jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_error_exit;
    // Starting from null and 0 makes jpeg_mem_dest allocate the output with malloc and grow it as
    // needed. Destroying the compressor doesn't release it, so both exits free it here.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> rgb(std::size_t{image.width} * 3);
    if (setjmp(error.jump)) {
        jpeg.jpeg_destroy_compress(&info);
        std::free(buffer);
        return std::unexpected(library_failure(i18n::marked("couldn't write a JPEG image"), error.message));
    }
    jpeg.jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof(info));
    jpeg.jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = image.width;
    info.image_height = image.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that has to be set first; the quality then
    // replaces the default tables.
    jpeg.jpeg_set_defaults(&info);
    jpeg.jpeg_set_quality(&info, quality, TRUE);
    jpeg.jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const std::uint8_t* src = image.rgba.data() + std::size_t{info.next_scanline} * image.width * 4;
        // Packs RGBA into the three bytes a pixel that libjpeg was told to expect.
        for (std::uint32_t x = 0; x < image.width; ++x)
            std::copy_n(src + x * 4, 3, rgb.data() + x * 3);
        JSAMPROW rows[1] = {rgb.data()};
        jpeg.jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg.jpeg_finish_compress(&info);
    // buffer and size are final only after jpeg_finish_compress, so the copy waits for it.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg.jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

RgbaImage resize_lanczos3(const RgbaImage& image, std::uint32_t width, std::uint32_t height) {
    // Premultiplied while filtering, so transparent pixels lend no colour.
    const std::size_t sw = image.width, sh = image.height;
    std::vector<double> source(sw * sh * 4);
    for (std::size_t i = 0; i < sw * sh; ++i) {
        const double a = image.rgba[i * 4 + 3] / 255.0;
        for (int c = 0; c < 3; ++c) source[i * 4 + c] = image.rgba[i * 4 + c] * a;
        source[i * 4 + 3] = image.rgba[i * 4 + 3];
    }
    const auto x_taps = axis_taps(image.width, width);
    const auto y_taps = axis_taps(image.height, height);
    // The first pass changes only the width and keeps all source rows; doubles carry its
    // unrounded, possibly negative values into the second.
    std::vector<double> across(std::size_t{width} * sh * 4, 0.0);
    for (std::size_t y = 0; y < sh; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            double* out = &across[(y * width + x) * 4];
            const Taps& t = x_taps[x];
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const double* in = &source[(y * sw + t.first + k) * 4];
                for (int c = 0; c < 4; ++c) out[c] += in[c] * t.weights[k];
            }
        }
    RgbaImage result{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y) {
        const Taps& t = y_taps[y];
        for (std::uint32_t x = 0; x < width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const double* in = &across[((t.first + k) * width + x) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += in[c] * t.weights[k];
            }
            std::uint8_t* out = &result.rgba[(std::size_t{y} * width + x) * 4];
            const double a = std::clamp(sum[3], 0.0, 255.0);
            out[3] = to_byte(a);
            // Undoes the premultiplying: colour 200 at alpha 128 was filtered as about 100.4, and
            // 100.4 / (128 / 255) is 200 again. With no alpha there is nothing to divide by, so
            // the colour becomes 0.
            for (int c = 0; c < 3; ++c) out[c] = a > 0.0 ? to_byte(sum[c] / (a / 255.0)) : 0;
        }
    }
    return result;
}

}  // namespace kestrava::ui::image_codec
