#include "voice/media_libs/media_libs.hpp"

#include "util/loadable_module.hpp"

namespace voice::media_libs {

std::vector<std::filesystem::path> module_paths() {
#ifdef KESTRAVA_VOICE_MEDIA_MODULE_BUILD_PATH
    return util::loadable_module::beside_program(kFileName, KESTRAVA_VOICE_MEDIA_MODULE_BUILD_PATH);
#else
    return util::loadable_module::beside_program(kFileName, {});
#endif
}

std::expected<const Api*, std::string> load_module(const std::vector<std::filesystem::path>& paths) {
    return util::loadable_module::load<Api>(paths, kFileName, "voice media module", kEntryName, kApiVersion);
}

const std::expected<const Api*, std::string>& module() {
    return util::loadable_module::load_once([] { return load_module(module_paths()); }, "voice::media",
                                            "sound devices, audio processing, cameras and H.264");
}

ISVCEncoder* create_h264_encoder() {
    const auto& libs = module();
    ISVCEncoder* encoder = nullptr;
    if (!libs || (*libs)->create_h264_encoder(&encoder) != 0) return nullptr;
    return encoder;
}

void destroy_h264_encoder(ISVCEncoder* encoder) {
    if (const auto& libs = module(); libs && encoder) (*libs)->destroy_h264_encoder(encoder);
}

ISVCDecoder* create_h264_decoder() {
    const auto& libs = module();
    ISVCDecoder* decoder = nullptr;
    if (!libs || (*libs)->create_h264_decoder(&decoder) != 0) return nullptr;
    return decoder;
}

void destroy_h264_decoder(ISVCDecoder* decoder) {
    if (const auto& libs = module(); libs && decoder) (*libs)->destroy_h264_decoder(decoder);
}

}  // namespace voice::media_libs
