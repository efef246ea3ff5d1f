#include "ui/svg_module.hpp"

#include "util/loadable_module.hpp"

namespace kestrava::svg_module {

std::vector<std::filesystem::path> module_paths() {
#ifdef KESTRAVA_SVG_MODULE_BUILD_PATH
    return util::loadable_module::beside_program(kFileName, KESTRAVA_SVG_MODULE_BUILD_PATH);
#else
    return util::loadable_module::beside_program(kFileName, {});
#endif
}

std::expected<const Api*, std::string> load_module(const std::vector<std::filesystem::path>& paths) {
    return util::loadable_module::load<Api>(paths, kFileName, "SVG module", kEntryName, kApiVersion);
}

const std::expected<const Api*, std::string>& module() {
    return util::loadable_module::load_once([] { return load_module(module_paths()); }, "kestrava::ui",
                                            "SVG images");
}

}  // namespace kestrava::svg_module
