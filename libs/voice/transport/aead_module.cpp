#include "voice/transport/aead_module.hpp"

#include "util/loadable_module.hpp"

namespace voice::crypto::aead_module {

#ifndef KESTRAVA_AEAD_MODULE_BUILD_PATH
#define KESTRAVA_AEAD_MODULE_BUILD_PATH ""
#endif

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "call encryption module",
    .build_path = KESTRAVA_AEAD_MODULE_BUILD_PATH, .log_target = "voice::crypto", .what_fails = "call encryption"};

}  // namespace voice::crypto::aead_module
