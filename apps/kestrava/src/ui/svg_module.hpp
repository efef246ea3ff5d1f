#pragma once
// The seam between the program and its SVG module: librsvg and what it pulls in
// (pango, gdk-pixbuf, libxml2 …) live in a shared module beside the program
// (kestrava-svg.so), loaded when an SVG document is first drawn, so a start maps
// none of them.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "util/loadable_module.hpp"

namespace kestrava::svg_module {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_svg_module_api";
inline constexpr const char* kFileName = "kestrava-svg.so";

struct Api {
    std::uint32_t version = kApiVersion;
    // The document scaled to fill width × height pixels (its aspect kept,
    // centred) as premultiplied RGBA rows; librsvg's message when it is not a
    // usable SVG. The size is checked by the caller.
    std::expected<std::vector<std::uint8_t>, std::string> (*rasterise)(std::span<const std::uint8_t> svg,
                                                                       std::size_t width, std::size_t height);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace kestrava::svg_module
