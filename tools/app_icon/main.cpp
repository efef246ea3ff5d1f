// Writes the program's icon as the PNG files of the desktop's hicolor icon
// theme: app_icon <folder> <name> writes <folder>/<N>x<N>/apps/<name>.png for
// each size the theme's panels and menus ask for.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/program_icon.hpp"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

bool write_png(const std::filesystem::path& path, int size, const std::vector<std::uint8_t>& rgba) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < size; ++y)
            png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: app_icon <folder> <name>\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    for (int size : kSizes) {
        const auto dir = folder / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        const auto path = dir / (std::string(argv[2]) + ".png");
        if (error || !write_png(path, size, kestrava::shell::program_icon_rgba(size, false))) {
            std::fprintf(stderr, "app_icon: couldn't write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
