#include "spellcheck/spelling_module.hpp"

#include "util/loadable_module.hpp"

namespace kestrava::spellcheck::spelling_module {

#ifndef KESTRAVA_SPELLING_MODULE_BUILD_PATH
#define KESTRAVA_SPELLING_MODULE_BUILD_PATH ""
#endif

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "spelling module",
    .build_path = KESTRAVA_SPELLING_MODULE_BUILD_PATH, .log_target = "kestrava::spellcheck",
    .what_fails = "spell checking"};

}  // namespace kestrava::spellcheck::spelling_module
