// The FFmpeg module's one exported symbol: the table of its functions.
#include "ffmpeg/module/module_functions.hpp"

namespace kestrava::ffmpeg_module {
namespace {

constexpr Api kApi{kApiVersion, open_audio, open_vaapi_encoder, open_video, open_video_bytes};

}  // namespace
}  // namespace kestrava::ffmpeg_module

extern "C" __attribute__((visibility("default"))) const kestrava::ffmpeg_module::Api* kestrava_ffmpeg_module_api() {
    return &kestrava::ffmpeg_module::kApi;
}
