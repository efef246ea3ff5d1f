#include "media/decode.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fmt/format.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include "media/gif_frames.hpp"

namespace kestrava::media {
namespace {

using Result = std::expected<RgbaImage, std::string>;

bool has_prefix(std::string_view bytes, std::string_view magic) { return bytes.substr(0, magic.size()) == magic; }

// ---- PNG: libpng's simplified reader.
Result decode_png(std::string_view bytes, const DecodeLimits& limits) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::unexpected(fmt::format("damaged PNG image: {}", image.message));
    if (auto error = check_limits(image.width, image.height, limits)) {
        png_image_free(&image);
        return std::unexpected(*error);
    }
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out{{image.width, image.height}, std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        return std::unexpected("damaged PNG image: " + message);
    }
    return out;
}

// ---- JPEG: libjpeg-turbo straight into RGBA. Errors leave through longjmp,
// so the jumping function holds nothing with a destructor.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpeg_fail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

// 0: done; 1: decoder error (message filled); 2: over the limits.
int jpeg_decode_into(std::string_view bytes, const DecodeLimits& limits, RgbaImage& out, JpegError& error) {
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_fail;
    error.manager.emit_message = jpeg_quiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return 1;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    if (check_limits(info.image_width, info.image_height, limits)) {
        out.size = {info.image_width, info.image_height};
        jpeg_destroy_decompress(&info);
        return 2;
    }
    jpeg_start_decompress(&info);
    out.size = {info.output_width, info.output_height};
    out.rgba.resize(size_t{info.output_width} * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgba.data() + size_t{info.output_scanline} * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return 0;
}

Result decode_jpeg(std::string_view bytes, const DecodeLimits& limits) {
    RgbaImage out;
    JpegError error{};
    switch (jpeg_decode_into(bytes, limits, out, error)) {
    case 0: return out;
    case 2: return std::unexpected(*check_limits(out.size[0], out.size[1], limits));
    default: return std::unexpected(fmt::format("damaged JPEG image: {}", error.message));
    }
}

// ---- GIF: the first frame of the file.
Result decode_gif(std::string_view bytes, const DecodeLimits& limits) {
    GifFrames frames(bytes);
    if (auto error = frames.open(limits.max_memory * 2)) return std::unexpected(*error);
    if (auto error = check_limits(frames.width(), frames.height(), limits)) return std::unexpected(*error);
    auto first = frames.next();
    if (!first) return std::unexpected(first.error());
    if (!*first) return std::unexpected("damaged GIF image: no picture");
    return RgbaImage{{(*first)->width, (*first)->height}, std::move((*first)->rgba)};
}

// ---- WebP: a still file directly, an animated one's first frame through the demuxer.
Result decode_webp(std::string_view bytes, const DecodeLimits& limits) {
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPDemuxer* demux = WebPDemux(&data);
    if (!demux) return std::unexpected("damaged WebP image");
    struct DemuxCloser {
        WebPDemuxer* demux;
        ~DemuxCloser() { WebPDemuxDelete(demux); }
    } closer{demux};
    const uint32_t width = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
    const uint32_t height = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
    if (auto error = check_limits(width, height, limits)) return std::unexpected(*error);
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demux, 1, &frame)) return std::unexpected("damaged WebP image: no picture");
    struct IteratorCloser {
        WebPIterator* frame;
        ~IteratorCloser() { WebPDemuxReleaseIterator(frame); }
    } release{&frame};
    if (frame.x_offset < 0 || frame.y_offset < 0 || uint64_t(frame.x_offset) + uint64_t(frame.width) > width ||
        uint64_t(frame.y_offset) + uint64_t(frame.height) > height)
        return std::unexpected("damaged WebP image: frame outside the canvas");

    RgbaImage out{{width, height}, std::vector<uint8_t>(size_t{width} * height * 4, 0)};
    const size_t stride = size_t{width} * 4;
    uint8_t* origin = out.rgba.data() + size_t(frame.y_offset) * stride + size_t(frame.x_offset) * 4;
    const size_t span = stride * size_t(frame.height - 1) + size_t(frame.width) * 4;
    if (!WebPDecodeRGBAInto(frame.fragment.bytes, frame.fragment.size, origin, span, static_cast<int>(stride)))
        return std::unexpected("damaged WebP image");
    return out;
}

// ---- TIFF: libtiff's RGBA reader over the bytes in memory.
struct TiffSource {
    std::string_view bytes;
    toff_t at = 0;
};

tmsize_t tiff_read(thandle_t handle, void* into, tmsize_t size) {
    auto* source = static_cast<TiffSource*>(handle);
    if (size < 0 || source->at >= source->bytes.size()) return 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(size), source->bytes.size() - source->at);
    std::memcpy(into, source->bytes.data() + source->at, n);
    source->at += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t tiff_write(thandle_t, void*, tmsize_t) { return 0; }
toff_t tiff_seek(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<TiffSource*>(handle);
    const toff_t base = whence == SEEK_CUR ? source->at : whence == SEEK_END ? source->bytes.size() : 0;
    source->at = base + offset;
    return source->at;
}
int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t handle) { return static_cast<TiffSource*>(handle)->bytes.size(); }
int tiff_map(thandle_t, void**, toff_t*) { return 0; }
void tiff_unmap(thandle_t, void*, toff_t) {}

// libtiff hands out associated (premultiplied) alpha; the pipeline starts from straight alpha.
void unpremultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned alpha = rgba[i + 3];
        if (alpha == 0 || alpha == 255) continue;
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>(std::min(255u, (rgba[i + c] * 255u + alpha / 2) / alpha));
    }
}

Result decode_tiff(std::string_view bytes, const DecodeLimits& limits) {
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
    TiffSource source{bytes};
    TIFF* tiff = TIFFClientOpen("image", "rm", &source, tiff_read, tiff_write, tiff_seek, tiff_close, tiff_size,
                                tiff_map, tiff_unmap);
    if (!tiff) return std::unexpected("damaged TIFF image");
    struct Closer {
        TIFF* tiff;
        ~Closer() { TIFFClose(tiff); }
    } closer{tiff};
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (auto error = check_limits(width, height, limits)) return std::unexpected(*error);
    if (width == 0 || height == 0) return std::unexpected("damaged TIFF image: empty picture");
    RgbaImage out{{width, height}, std::vector<uint8_t>(size_t{width} * height * 4)};
    // The packed pixels are A,B,G,R from the top bit down: R,G,B,A in memory on this little-endian machine.
    if (!TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(out.rgba.data()),
                                   ORIENTATION_TOPLEFT, 0))
        return std::unexpected("damaged TIFF image");
    unpremultiply(out.rgba);
    return out;
}

}  // namespace

ImageFormat sniff_format(std::string_view bytes) {
    if (has_prefix(bytes, "\x89PNG\r\n\x1a\n")) return ImageFormat::png;
    if (has_prefix(bytes, "\xFF\xD8\xFF")) return ImageFormat::jpeg;
    if (has_prefix(bytes, "GIF87a") || has_prefix(bytes, "GIF89a")) return ImageFormat::gif;
    if (bytes.size() >= 12 && has_prefix(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP") return ImageFormat::webp;
    if (has_prefix(bytes, std::string_view("II*\0", 4)) || has_prefix(bytes, std::string_view("MM\0*", 4)))
        return ImageFormat::tiff;
    return ImageFormat::unknown;
}

std::optional<std::string> check_limits(uint64_t width, uint64_t height, const DecodeLimits& limits) {
    if (width > limits.max_width || height > limits.max_height)
        return fmt::format("the image is {}×{} pixels; at most {}×{} are shown", width, height, limits.max_width,
                           limits.max_height);
    if (width * height * 4 > limits.max_memory) return std::string("the image needs too much memory to decode");
    return std::nullopt;
}

std::expected<RgbaImage, std::string> decode_still(std::string_view bytes, const DecodeLimits& limits) {
    switch (sniff_format(bytes)) {
    case ImageFormat::png: return decode_png(bytes, limits);
    case ImageFormat::jpeg: return decode_jpeg(bytes, limits);
    case ImageFormat::gif: return decode_gif(bytes, limits);
    case ImageFormat::webp: return decode_webp(bytes, limits);
    case ImageFormat::tiff: return decode_tiff(bytes, limits);
    case ImageFormat::unknown: break;
    }
    return std::unexpected("the image format is not supported");
}

}  // namespace kestrava::media
