/*
 * Describes the voice media module to the loader and forwards OpenH264 creation and destruction to
 * the module's function table.
 */
#include "voice/media_libs/media_libs.hpp"

namespace voice::media_libs {

// constinit requires compile-time initialization, so other static initializers can already use the
// seam.
constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "voice media module",
    .build_path = KESTRAVA_VOICE_MEDIA_MODULE_BUILD_PATH, .log_target = "voice::media",
    .what_fails = "sound devices, audio processing, cameras and H.264"};

ISVCEncoder* create_h264_encoder() {
    const auto& libs = seam.module();
    ISVCEncoder* encoder = nullptr;
    // OpenH264 reports success as 0; any other result gives null, as does an unavailable module.
    if (!libs || (*libs)->create_h264_encoder(&encoder) != 0) return nullptr;
    return encoder;
}

void destroy_h264_encoder(ISVCEncoder* encoder) {
    // Does nothing for a null encoder, so a failed creation may be passed on here.
    if (const auto& libs = seam.module(); libs && encoder) (*libs)->destroy_h264_encoder(encoder);
}

ISVCDecoder* create_h264_decoder() {
    const auto& libs = seam.module();
    ISVCDecoder* decoder = nullptr;
    if (!libs || (*libs)->create_h264_decoder(&decoder) != 0) return nullptr;
    return decoder;
}

void destroy_h264_decoder(ISVCDecoder* decoder) {
    if (const auto& libs = seam.module(); libs && decoder) (*libs)->destroy_h264_decoder(decoder);
}

}  // namespace voice::media_libs
