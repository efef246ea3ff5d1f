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

// Beside the running program, then where this build made it; absolute paths only.
std::vector<std::filesystem::path> module_paths();

// Loads the module from the first of `paths` that exists; the error says what
// was missing or wrong.
std::expected<const Api*, std::string> load_module(const std::vector<std::filesystem::path>& paths);

// The module from `module_paths`, loaded on first use; a failure is logged once
// and every later call gives the same result.
const std::expected<const Api*, std::string>& module();

}  // namespace kestrava::lottie_module
