/*
 * Defines the one constant-initialized seam naming the cipher module's file, entry point and
 * version, ready before any dynamic initializer runs.
 */
#include "voice/transport/aead_module.hpp"

namespace voice::crypto::aead_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "call encryption module",
    .build_path = KESTRAVA_AEAD_MODULE_BUILD_PATH, .log_target = "voice::crypto", .what_fails = "call encryption"};

}  // namespace voice::crypto::aead_module
