/*
 * Defines the one constant-initialised seam through which ShapingFace::make obtains the shaping
 * module's function table.
 */
#include "text_render/text/shaping_module.hpp"

namespace ondrel::text::shaping_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "shaping module",
    .build_path = KESTRAVA_SHAPING_MODULE_BUILD_PATH, .log_target = "ondrel::text", .what_fails = "text shaping"};

}  // namespace ondrel::text::shaping_module
