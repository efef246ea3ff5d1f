#include "text_render/text/shaping_module.hpp"

#include "util/loadable_module.hpp"

namespace ondrel::text::shaping_module {

std::vector<std::filesystem::path> module_paths() {
#ifdef KESTRAVA_SHAPING_MODULE_BUILD_PATH
    return util::loadable_module::beside_program(kFileName, KESTRAVA_SHAPING_MODULE_BUILD_PATH);
#else
    return util::loadable_module::beside_program(kFileName, {});
#endif
}

std::expected<const Api*, std::string> load_module(const std::vector<std::filesystem::path>& paths) {
    return util::loadable_module::load<Api>(paths, kFileName, "shaping module", kEntryName, kApiVersion);
}

const std::expected<const Api*, std::string>& module() {
    return util::loadable_module::load_once([] { return load_module(module_paths()); }, "ondrel::text",
                                            "text shaping");
}

}  // namespace ondrel::text::shaping_module
