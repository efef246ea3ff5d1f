/*
 * Holds the constant through which the TIFF module is found and loaded, initialised at compile
 * time by `constinit`.
 */
#include "media/tiff_module.hpp"

namespace kestrava::tiff_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "TIFF module",
    .build_path = KESTRAVA_TIFF_MODULE_BUILD_PATH, .log_target = "kestrava::media", .what_fails = "TIFF images"};

}  // namespace kestrava::tiff_module
