// The voice media module's one exported symbol: the table of its functions.
#include <libv4l2.h>
#include <wels/codec_api.h>

#include "voice/media_libs/module/module_functions.hpp"

namespace voice::media_libs {
namespace {

constexpr Api kApi{kApiVersion,          pulse_layer,           echo_canceller,      noise_suppressor,
                   record_system_sound,  WelsCreateSVCEncoder,  WelsDestroySVCEncoder, WelsCreateDecoder,
                   WelsDestroyDecoder,   v4l2_open,             v4l2_close,          v4l2_ioctl,
                   v4l2_read};

}  // namespace
}  // namespace voice::media_libs

extern "C" __attribute__((visibility("default"))) const voice::media_libs::Api* kestrava_voice_media_module_api() {
    return &voice::media_libs::kApi;
}
