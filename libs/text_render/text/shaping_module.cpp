#include "text_render/text/shaping_module.hpp"

#include "util/loadable_module.hpp"

namespace ondrel::text::shaping_module {

#ifndef KESTRAVA_SHAPING_MODULE_BUILD_PATH
#define KESTRAVA_SHAPING_MODULE_BUILD_PATH ""
#endif

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "shaping module",
    .build_path = KESTRAVA_SHAPING_MODULE_BUILD_PATH, .log_target = "ondrel::text", .what_fails = "text shaping"};

}  // namespace ondrel::text::shaping_module
