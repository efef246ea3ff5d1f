#include "media/lottie_module.hpp"

#include "util/loadable_module.hpp"

namespace kestrava::lottie_module {

#ifndef KESTRAVA_LOTTIE_MODULE_BUILD_PATH
#define KESTRAVA_LOTTIE_MODULE_BUILD_PATH ""
#endif

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "Lottie module",
    .build_path = KESTRAVA_LOTTIE_MODULE_BUILD_PATH, .log_target = "kestrava::media", .what_fails = "Lottie stickers"};

}  // namespace kestrava::lottie_module
