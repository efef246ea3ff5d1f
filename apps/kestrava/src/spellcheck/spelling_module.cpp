/*
 * Defines the single seam object through which the spelling module is found and loaded, joining
 * its file name, entry point, version and log wording.
 */
#include "spellcheck/spelling_module.hpp"

namespace kestrava::spellcheck::spelling_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "spelling module",
    .build_path = KESTRAVA_SPELLING_MODULE_BUILD_PATH, .log_target = "kestrava::spellcheck",
    .what_fails = "spell checking"};

}  // namespace kestrava::spellcheck::spelling_module
