// The fontconfig module: fontconfig's answers behind the table of functions
// the installed fonts load (style/fontconfig_module.hpp).
#include <fontconfig/fontconfig.h>

#include "style/fontconfig_module.hpp"

namespace kestrava::system_fonts::fontconfig_module {
namespace {

std::vector<std::string> system_font_dirs() {
    std::vector<std::string> dirs;
    // The call returns a configuration of its own, which must be destroyed on every path past the
    // null check.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return dirs;
    FcStrList* listed = FcConfigGetFontDirs(config);
    while (FcChar8* dir = FcStrListNext(listed)) dirs.emplace_back(reinterpret_cast<const char*>(dir));
    // The listed strings were copied into `dirs`, so the list and then the configuration can go.
    FcStrListDone(listed);
    FcConfigDestroy(config);
    return dirs;
}

std::optional<std::string> emoji_font_path() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Noto Color Emoji"));
    FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    // Both substitutions must come before the match: the first applies the configuration's rules,
    // the second fills in what the pattern still leaves open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::optional<std::string> path;
    FcBool color = FcFalse;
    FcChar8* file = nullptr;
    // A match is only the best fontconfig has: it counts when it is a colour face.
    if (match && FcPatternGetBool(match, FC_COLOR, 0, &color) == FcResultMatch && color &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    // `file` points into the match, so `path` takes its copy before the match is destroyed.
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return path;
}

// Static data, so the pointer handed out stays valid as long as the module is loaded.
constexpr Api kApi{.version = kApiVersion, .font_dirs = system_font_dirs, .color_emoji_font_path = emoji_font_path};

}  // namespace
}  // namespace kestrava::system_fonts::fontconfig_module

// C linkage keeps the symbol's name unmangled, so it equals `kEntryName`, and default visibility
// exports it.
extern "C" __attribute__((visibility("default"))) const kestrava::system_fonts::fontconfig_module::Api*
kestrava_fontconfig_module_api() {
    return &kestrava::system_fonts::fontconfig_module::kApi;
}
