#include "ui/svg_module.hpp"

namespace kestrava::svg_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "SVG module",
    .build_path = KESTRAVA_SVG_MODULE_BUILD_PATH, .log_target = "kestrava::ui", .what_fails = "SVG images"};

}  // namespace kestrava::svg_module
