#include "media/decode.hpp"

#include <csetjmp>
#include <cstdio>

#include <fmt/format.h>
#include <png.h>

#include "media/gif_frames.hpp"
#include "media/tiff_module.hpp"
#include "ui/codec_libraries.hpp"
#include "ui/image_codec.hpp"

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
int jpeg_decode_into(const codec_libraries::Api& jpeg, std::string_view bytes, const DecodeLimits& limits,
                     RgbaImage& out, JpegError& error) {
    jpeg_decompress_struct info{};
    info.err = jpeg.jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_fail;
    error.manager.emit_message = jpeg_quiet;
    if (setjmp(error.jump)) {
        jpeg.jpeg_destroy_decompress(&info);
        return 1;
    }
    jpeg.jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof(info));
    jpeg.jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg.jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    if (check_limits(info.image_width, info.image_height, limits)) {
        out.size = {info.image_width, info.image_height};
        jpeg.jpeg_destroy_decompress(&info);
        return 2;
    }
    jpeg.jpeg_start_decompress(&info);
    out.size = {info.output_width, info.output_height};
    out.rgba.resize(size_t{info.output_width} * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgba.data() + size_t{info.output_scanline} * info.output_width * 4;
        jpeg.jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg.jpeg_finish_decompress(&info);
    jpeg.jpeg_destroy_decompress(&info);
    return 0;
}

Result decode_jpeg(std::string_view bytes, const DecodeLimits& limits) {
    const auto& codecs = codec_libraries::seam.module();  // its error is logged once
    if (!codecs) return std::unexpected("couldn't decode a JPEG image: " + codecs.error());
    RgbaImage out;
    JpegError error{};
    switch (jpeg_decode_into(**codecs, bytes, limits, out, error)) {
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

// ---- WebP: the upload images' decoder, with these limits.
Result decode_webp(std::string_view bytes, const DecodeLimits& limits) {
    auto image = ui::image_codec::decode_webp(
        {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()},
        [&limits](uint32_t width, uint32_t height) { return check_limits(width, height, limits); });
    if (!image) return std::unexpected(std::move(image.error()));
    return RgbaImage{{image->width, image->height}, std::move(image->rgba)};
}

// ---- TIFF: libtiff in the TIFF module, loaded by the first TIFF image.
Result decode_tiff(std::string_view bytes, const DecodeLimits& limits) {
    const auto& module = tiff_module::seam.module();  // its error is logged once
    if (!module) return std::unexpected("couldn't decode a TIFF image: " + module.error());
    return (*module)->decode(bytes, [&limits](std::uint32_t width, std::uint32_t height) {
        return check_limits(width, height, limits);
    });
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
