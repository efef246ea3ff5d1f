/*
 * Fills in the codecs module's description as a compile-time constant, ready before any dynamic
 * initialiser runs.
 */
#include "ui/codec_libraries.hpp"

namespace kestrava::codec_libraries {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "codecs module",
    .build_path = KESTRAVA_CODECS_MODULE_BUILD_PATH, .log_target = "kestrava::media",
    .what_fails = "picture and sound decoding"};

}  // namespace kestrava::codec_libraries
