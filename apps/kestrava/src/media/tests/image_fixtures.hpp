#pragma once
// Encoded test pictures made with the image libraries' own encoders, so the
// decoders are checked against files they did not write themselves.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zlib.h>

namespace media_fixtures {

// A gradient with an alpha ramp along y (255 on the top row).
inline std::vector<uint8_t> pattern(uint32_t width, uint32_t height, bool opaque = false) {
    std::vector<uint8_t> rgba(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = rgba.data() + (size_t{y} * width + x) * 4;
            p[0] = static_cast<uint8_t>(x * 255 / std::max(width - 1, 1u));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(height - 1, 1u));
            p[2] = static_cast<uint8_t>((x + y) & 0xFF);
            p[3] = opaque ? 255 : static_cast<uint8_t>(255 - y * 255 / std::max(height - 1, 1u) / 2);
        }
    return rgba;
}

inline std::string png(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("png write");
    out.resize(size);
    return out;
}

inline std::string jpeg(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba, int quality = 90) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rgba.data()) + size_t{info.next_scanline} * width * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

// A GIF of `frames` frames over a 256-grey palette (index = the frame's level
// at that pixel); index 0 is transparent, every frame lasts `delay_cs` 1/100 s.
inline std::string gif(uint32_t width, uint32_t height, int frames, int delay_cs = 4) {
    std::string out;
    auto write = [](GifFileType* file, const GifByteType* data, int size) {
        static_cast<std::string*>(file->UserData)->append(reinterpret_cast<const char*>(data), size_t(size));
        return size;
    };
    int code = 0;
    GifFileType* file = EGifOpen(&out, write, &code);
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {GifByteType(i), GifByteType(255 - i), GifByteType(i / 2)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifPutScreenDesc(file, int(width), int(height), 8, 0, map);
    std::vector<GifPixelType> line(width);
    for (int f = 0; f < frames; ++f) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = delay_cs;
        control.TransparentColor = 0;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, int(length), extension);
        EGifPutImageDesc(file, 0, 0, int(width), int(height), false, nullptr);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) line[x] = GifPixelType((x + y + uint32_t(f)) % 256);
            EGifPutLine(file, line.data(), int(width));
        }
    }
    EGifCloseFile(file, nullptr);
    GifFreeMapObject(map);
    return out;
}

inline std::string webp(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), int(width), int(height), int(width * 4), &output);
    std::string out(reinterpret_cast<char*>(output), size);
    WebPFree(output);
    return out;
}

inline std::string tiff(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    const auto path = std::filesystem::temp_directory_path() / ("media-fixture-" + std::to_string(::getpid()) + ".tif");
    TIFF* file = TIFFOpen(path.c_str(), "w");
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(file, TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, height);
    for (uint32_t y = 0; y < height; ++y)
        TIFFWriteScanline(file, const_cast<uint8_t*>(rgba.data()) + size_t{y} * width * 4, y, 0);
    TIFFClose(file);
    std::ifstream in(path, std::ios::binary);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return out;
}

namespace detail {
inline std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
inline std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return be32(uint32_t(data.size())) + body +
           be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}
// The data of every chunk of that type in a PNG file, joined.
inline std::string chunk_data(const std::string& png_file, const std::string& type) {
    std::string out;
    for (size_t at = 8; at + 12 <= png_file.size();) {
        const uint32_t length = (uint32_t(uint8_t(png_file[at])) << 24) | (uint32_t(uint8_t(png_file[at + 1])) << 16) |
                                (uint32_t(uint8_t(png_file[at + 2])) << 8) | uint8_t(png_file[at + 3]);
        if (png_file.compare(at + 4, 4, type) == 0) out += png_file.substr(at + 8, length);
        at += 12 + length;
    }
    return out;
}
}  // namespace detail

// An animated PNG of whole-canvas frames, each shown delay_num/delay_den seconds.
inline std::string apng(uint32_t width, uint32_t height, const std::vector<std::vector<uint8_t>>& frames,
                        uint16_t delay_num, uint16_t delay_den) {
    using detail::be32;
    std::string out("\x89PNG\r\n\x1a\n", 8);
    const std::string first = png(width, height, frames[0]);
    out += detail::chunk("IHDR", detail::chunk_data(first, "IHDR"));
    out += detail::chunk("acTL", be32(uint32_t(frames.size())) + be32(0));
    uint32_t sequence = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        std::string control = be32(sequence++) + be32(width) + be32(height) + be32(0) + be32(0);
        control += {char(delay_num >> 8), char(delay_num), char(delay_den >> 8), char(delay_den), 0, 0};
        out += detail::chunk("fcTL", control);
        const std::string data = detail::chunk_data(png(width, height, frames[i]), "IDAT");
        out += i == 0 ? detail::chunk("IDAT", data) : detail::chunk("fdAT", be32(sequence++) + data);
    }
    out += detail::chunk("IEND", "");
    return out;
}

}  // namespace media_fixtures
