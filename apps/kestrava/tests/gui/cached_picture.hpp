#pragma once
// A picture in the image cache as if it had been fetched once: window tests
// reach no network, so what the client would download is put there first.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "media/image_disk_cache.hpp"
#include "persistence/app_dirs.hpp"

namespace window_test {

// `rgba` (side × side, four bytes a pixel) as a PNG in the image cache under `url`.
inline void seed_cached_picture(const std::string& url, const std::vector<std::uint8_t>& rgba, int side) {
    std::string png;
    ASSERT_TRUE(stbi_write_png_to_func(
        [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<const char*>(data), size); },
        &png, side, side, 4, rgba.data(), side * 4));
    const auto dir = kestrava::app::project_data_dir();
    ASSERT_TRUE(dir);
    std::filesystem::create_directories(*dir / "img-v2");
    if (const auto path = kestrava::net_images::cache_file_path(*dir / "img-v2", url))
        kestrava::net_images::write_cache_file(*path, url, png);
}

}  // namespace window_test
