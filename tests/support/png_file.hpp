#pragma once
// The pictures tests write for a person to look at (scripts/compare-pngs
// compares two folders of them pixel by pixel).

#include <cstdint>
#include <filesystem>

namespace test_support {

// Writes `height` rows of `width` RGBA pixels, `stride` bytes apart, top row
// first, as a lossless PNG. False when the file cannot be written.
bool write_png(const std::filesystem::path& path, int width, int height, const std::uint8_t* rgba, int stride);

}  // namespace test_support
