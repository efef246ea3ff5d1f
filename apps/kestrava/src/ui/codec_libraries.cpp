#include "ui/codec_libraries.hpp"

#include "util/loadable_module.hpp"

namespace kestrava::codec_libraries {

std::vector<std::filesystem::path> module_paths() {
#ifdef KESTRAVA_CODECS_MODULE_BUILD_PATH
    return util::loadable_module::beside_program(kFileName, KESTRAVA_CODECS_MODULE_BUILD_PATH);
#else
    return util::loadable_module::beside_program(kFileName, {});
#endif
}

std::expected<const Api*, std::string> load_module(const std::vector<std::filesystem::path>& paths) {
    return util::loadable_module::load<Api>(paths, kFileName, "codecs module", kEntryName, kApiVersion);
}

const std::expected<const Api*, std::string>& module() {
    return util::loadable_module::load_once([] { return load_module(module_paths()); }, "kestrava::media",
                                            "picture and sound decoding");
}

}  // namespace kestrava::codec_libraries
