#include "spellcheck/spelling_module.hpp"

#include "util/loadable_module.hpp"

namespace kestrava::spellcheck::spelling_module {

std::vector<std::filesystem::path> module_paths() {
#ifdef KESTRAVA_SPELLING_MODULE_BUILD_PATH
    return util::loadable_module::beside_program(kFileName, KESTRAVA_SPELLING_MODULE_BUILD_PATH);
#else
    return util::loadable_module::beside_program(kFileName, {});
#endif
}

std::expected<const Api*, std::string> load_module(const std::vector<std::filesystem::path>& paths) {
    return util::loadable_module::load<Api>(paths, kFileName, "spelling module", kEntryName, kApiVersion);
}

const std::expected<const Api*, std::string>& module() {
    return util::loadable_module::load_once([] { return load_module(module_paths()); }, "kestrava::spellcheck",
                                            "spell checking");
}

}  // namespace kestrava::spellcheck::spelling_module
