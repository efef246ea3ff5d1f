#pragma once
// The seam between the installed fonts and fontconfig: fontconfig lives in a
// shared module beside the program (kestrava-fontconfig.so), loaded with the
// first theme font looked for among the installed ones or the colour emoji
// face's search, so a start maps none of it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/loadable_module.hpp"

namespace kestrava::system_fonts::fontconfig_module {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_fontconfig_module_api";
inline constexpr const char* kFileName = "kestrava-fontconfig.so";

struct Api {
    std::uint32_t version = kApiVersion;
    // The font folders of the system's fontconfig set-up; none without one.
    std::vector<std::string> (*font_dirs)();
    // The file of the face fontconfig matches for "Noto Color Emoji" when it is a colour face.
    std::optional<std::string> (*color_emoji_font_path)();
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace kestrava::system_fonts::fontconfig_module
