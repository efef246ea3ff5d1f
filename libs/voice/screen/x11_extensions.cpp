#include "voice/screen/x11_extensions.hpp"

#include "util/loadable_module.hpp"

namespace voice::screen::x11::extensions_module {

std::vector<std::filesystem::path> module_paths() {
#ifdef KESTRAVA_X11_EXTENSIONS_MODULE_BUILD_PATH
    return util::loadable_module::beside_program(kFileName, KESTRAVA_X11_EXTENSIONS_MODULE_BUILD_PATH);
#else
    return util::loadable_module::beside_program(kFileName, {});
#endif
}

std::expected<const Api*, std::string> load_module(const std::vector<std::filesystem::path>& paths) {
    return util::loadable_module::load<Api>(paths, kFileName, "X extensions module", kEntryName, kApiVersion);
}

const Api* module() {
    const auto& loaded = util::loadable_module::load_once([] { return load_module(module_paths()); },
                                                          "voice::screen", "screen capture's X extensions");
    return loaded ? *loaded : nullptr;
}

}  // namespace voice::screen::x11::extensions_module
