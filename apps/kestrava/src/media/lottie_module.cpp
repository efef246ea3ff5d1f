#include "media/lottie_module.hpp"

namespace kestrava::lottie_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "Lottie module",
    .build_path = KESTRAVA_LOTTIE_MODULE_BUILD_PATH, .log_target = "kestrava::media", .what_fails = "Lottie stickers"};

}  // namespace kestrava::lottie_module
