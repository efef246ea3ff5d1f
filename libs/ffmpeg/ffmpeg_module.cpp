#include "ffmpeg/ffmpeg_module.hpp"

#include "util/loadable_module.hpp"
#include "util/log.hpp"

namespace kestrava::ffmpeg_module {

std::vector<std::filesystem::path> module_paths() {
#ifdef KESTRAVA_FFMPEG_MODULE_BUILD_PATH
    return util::loadable_module::beside_program(kFileName, KESTRAVA_FFMPEG_MODULE_BUILD_PATH);
#else
    return util::loadable_module::beside_program(kFileName, {});
#endif
}

std::expected<const Api*, std::string> load_module(const std::vector<std::filesystem::path>& paths) {
    return util::loadable_module::load<Api>(paths, kFileName, "FFmpeg module", kEntryName, kApiVersion);
}

const std::expected<const Api*, std::string>& module() {
    static const auto loaded = [] {
        auto api = load_module(module_paths());
        if (!api) util::log::logger("kestrava::ffmpeg")->error("audio decoding and hardware encoding: {}", api.error());
        return api;
    }();
    return loaded;
}

}  // namespace kestrava::ffmpeg_module
