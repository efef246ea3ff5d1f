#pragma once
// The seam between the program and its Lottie module: cairo and what it pulls
// in (pixman, xcb-render) live in a shared module beside the program
// (kestrava-lottie.so), loaded when a Lottie sticker is first drawn, so a start
// maps none of them.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "media/lottie_values.hpp"
#include "text_render/paint/image.hpp"
#include "util/loadable_module.hpp"

namespace kestrava::lottie_module {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_lottie_module_api";
inline constexpr const char* kFileName = "kestrava-lottie.so";

struct Api {
    std::uint32_t version = kApiVersion;
    // lottie::render_frame: a size × size picture of the composition at frame t.
    std::optional<ondrel::image::ColorImage> (*render_frame)(const lottie::Document& document, std::uint32_t size,
                                                             double t);
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace kestrava::lottie_module
