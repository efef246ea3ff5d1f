#include "voice/transport/aead_module.hpp"

#include "util/loadable_module.hpp"

namespace voice::crypto::aead_module {

std::vector<std::filesystem::path> module_paths() {
#ifdef KESTRAVA_AEAD_MODULE_BUILD_PATH
    return util::loadable_module::beside_program(kFileName, KESTRAVA_AEAD_MODULE_BUILD_PATH);
#else
    return util::loadable_module::beside_program(kFileName, {});
#endif
}

std::expected<const Api*, std::string> load_module(const std::vector<std::filesystem::path>& paths) {
    return util::loadable_module::load<Api>(paths, kFileName, "call encryption module", kEntryName, kApiVersion);
}

const std::expected<const Api*, std::string>& module() {
    return util::loadable_module::load_once([] { return load_module(module_paths()); }, "voice::crypto",
                                            "call encryption");
}

}  // namespace voice::crypto::aead_module
