#include "ui/codec_libraries.hpp"

#include "util/loadable_module.hpp"

namespace kestrava::codec_libraries {

#ifndef KESTRAVA_CODECS_MODULE_BUILD_PATH
#define KESTRAVA_CODECS_MODULE_BUILD_PATH ""
#endif

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "codecs module",
    .build_path = KESTRAVA_CODECS_MODULE_BUILD_PATH, .log_target = "kestrava::media",
    .what_fails = "picture and sound decoding"};

}  // namespace kestrava::codec_libraries
