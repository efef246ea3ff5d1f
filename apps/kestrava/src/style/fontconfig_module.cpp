/*
 * Defines the one seam object for the fontconfig module, constant-initialised so that it is ready
 * before any code runs at start-up.
 */
#include "style/fontconfig_module.hpp"

namespace kestrava::system_fonts::fontconfig_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "fontconfig module",
    .build_path = KESTRAVA_FONTCONFIG_MODULE_BUILD_PATH, .log_target = "kestrava::style",
    .what_fails = "the installed fonts' folders and the colour emoji face"};

}  // namespace kestrava::system_fonts::fontconfig_module
