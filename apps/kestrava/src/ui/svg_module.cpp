#include "ui/svg_module.hpp"

#include "util/loadable_module.hpp"
#include "util/log.hpp"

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
    static const auto loaded = [] {
        auto api = load_module(module_paths());
        if (!api) util::log::logger("kestrava::ui")->error("SVG images: {}", api.error());
        return api;
    }();
    return loaded;
}

}  // namespace kestrava::svg_module
