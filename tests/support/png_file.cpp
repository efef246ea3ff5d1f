#include "support/png_file.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace test_support {

namespace {

struct PngFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports an error by a long jump out of the call that failed.
bool write_png_rows(std::FILE* file, int width, int height, const std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // The fastest deflate level and no row filters: a window picture is written
    // several times faster than with the default search for the smallest file,
    // and comes out about as small, since most of it is flat colour.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png(const std::filesystem::path& path, int width, int height, const std::uint8_t* rgba, int stride) {
    if (width <= 0 || height <= 0 || stride < width * 4) return false;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(rgba + y * static_cast<std::size_t>(stride));
    const std::unique_ptr<std::FILE, PngFileCloser> file(std::fopen(path.c_str(), "wb"));
    return file && write_png_rows(file.get(), width, height, rows) && std::fflush(file.get()) == 0;
}

}  // namespace test_support
