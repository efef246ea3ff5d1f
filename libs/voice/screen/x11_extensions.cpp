/*
 * Holds the one seam through which the X extensions module is loaded, and turns a failed load into
 * a null pointer that callers can test.
 */
#include "voice/screen/x11_extensions.hpp"

namespace voice::screen::x11::extensions_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "X extensions module",
    .build_path = KESTRAVA_X11_EXTENSIONS_MODULE_BUILD_PATH, .log_target = "voice::screen",
    .what_fails = "screen capture's X extensions"};

const Api* module() {
    const auto& loaded = seam.module();
    return loaded ? *loaded : nullptr;
}

}  // namespace voice::screen::x11::extensions_module
