#pragma once
// The seam between the program and its TIFF module: libtiff and the codec
// libraries it pulls in (JBIG, LERC, libdeflate) live in a shared module beside
// the program (kestrava-tiff.so), loaded when a TIFF image is first decoded, so
// a start maps none of them.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/decode.hpp"
#include "util/loadable_module.hpp"

namespace kestrava::tiff_module {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_tiff_module_api";
inline constexpr const char* kFileName = "kestrava-tiff.so";

// Asked for the picture's size before its pixels are decoded: the error that
// ends the decode, if that size breaks a limit.
using SizeCheck = std::function<std::optional<std::string>(std::uint32_t width, std::uint32_t height)>;

struct Api {
    std::uint32_t version = kApiVersion;
    // The picture as straight-alpha RGBA; what is wrong with the bytes otherwise.
    std::expected<media::RgbaImage, std::string> (*decode)(std::string_view bytes, const SizeCheck& size_error);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace kestrava::tiff_module
