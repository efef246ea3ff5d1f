#include "voice/screen/screen_encoder.hpp"

#include <unistd.h>

#include <algorithm>

#include "voice/screen/convert.hpp"
#include "voice/media_libs/media_libs.hpp"
#include "voice/screen/raw_frame.hpp"

namespace voice::screen {

uint32_t clamp_bit_rate(uint64_t requested, uint64_t limit) {
    return uint32_t(std::min<uint64_t>(std::max<uint64_t>(requested, kMinBitRate), std::max<uint64_t>(limit, kMinBitRate)));
}

bool needs_rebuild(uint32_t current, uint32_t target) {
    return uint64_t(current) * 85 >= uint64_t(target) * 100 || uint64_t(target) * 100 >= uint64_t(current) * 125;
}

int encoder_threads(long online) { return online < 1 ? 2 : int(std::clamp<long>(online, 2, 8)); }

std::expected<std::unique_ptr<SoftwareEncoder>, std::string> SoftwareEncoder::create(const Settings& settings,
                                                                                     uint32_t bit_rate) {
    ISVCEncoder* encoder = nullptr;
    if ((encoder = media_libs::create_h264_encoder()) == nullptr) return std::unexpected(kEncoderUnavailable);
    SEncParamExt param{};
    encoder->GetDefaultParams(&param);
    const int width = int(settings.width), height = int(settings.height);
    const float fps = float(std::max<uint32_t>(settings.fps, 1));
    param.iUsageType = SCREEN_CONTENT_REAL_TIME;
    param.iPicWidth = width;
    param.iPicHeight = height;
    param.iTargetBitrate = int(bit_rate);
    param.iRCMode = RC_BITRATE_MODE;
    param.fMaxFrameRate = fps;
    param.iTemporalLayerNum = 1;
    param.iSpatialLayerNum = 1;
    SSpatialLayerConfig& layer = param.sSpatialLayers[0];
    layer.iVideoWidth = width;
    layer.iVideoHeight = height;
    layer.fFrameRate = fps;
    layer.iSpatialBitrate = int(bit_rate);
    layer.iMaxSpatialBitrate = int(bit_rate);
    layer.sSliceArgument.uiSliceMode = SM_SINGLE_SLICE;
    layer.sSliceArgument.uiSliceNum = 1;
    layer.bVideoSignalTypePresent = false;
    param.iComplexityMode = LOW_COMPLEXITY;
    param.uiIntraPeriod = 5 * uint32_t(fps);
    param.eSpsPpsIdStrategy = CONSTANT_ID;
    param.bEnableFrameSkip = true;
    param.iMaxQp = 51;
    param.iMinQp = 0;
    param.bEnableLongTermReference = false;
    param.iLtrMarkPeriod = 30;
    param.iMultipleThreadIdc = encoder_threads(::sysconf(_SC_NPROCESSORS_ONLN));
    param.iLoopFilterDisableIdc = 0;
    param.bEnableDenoise = false;
    param.bEnableAdaptiveQuant = true;
    param.bEnableBackgroundDetection = true;
    param.bEnableSceneChangeDetect = true;
    // Quiet before initialising: OpenH264 reports on stderr that screen content turns two of these off.
    int trace = WELS_LOG_QUIET;
    encoder->SetOption(ENCODER_OPTION_TRACE_LEVEL, &trace);
    if (encoder->InitializeExt(&param) != cmResultSuccess) {
        media_libs::destroy_h264_encoder(encoder);
        return std::unexpected(kEncoderUnavailable);
    }
    int format = videoFormatI420;
    encoder->SetOption(ENCODER_OPTION_DATAFORMAT, &format);
    return std::unique_ptr<SoftwareEncoder>(new SoftwareEncoder(encoder, settings));
}

SoftwareEncoder::~SoftwareEncoder() {
    encoder_->Uninitialize();
    media_libs::destroy_h264_encoder(encoder_);
}

std::expected<EncodedPicture, std::string> SoftwareEncoder::encode(const RawFrame& picture, bool force_keyframe) {
    const uint32_t width = settings_.width, height = settings_.height;
    yuv_.resize(size_t(width) * height * 3 / 2);
    if (auto converted = convert::bgra_to_yuv420(view(picture), width, height, true, yuv_); !converted) {
        return std::unexpected(converted.error());
    }
    if (force_keyframe) encoder_->ForceIntraFrame(true);
    SSourcePicture source{};
    source.iColorFormat = videoFormatI420;
    source.iPicWidth = int(width);
    source.iPicHeight = int(height);
    source.iStride[0] = int(width);
    source.iStride[1] = source.iStride[2] = int(width / 2);
    source.pData[0] = yuv_.data();
    source.pData[1] = yuv_.data() + size_t(width) * height;
    source.pData[2] = source.pData[1] + size_t(width) * height / 4;
    source.uiTimeStamp = static_cast<long long>(pictures_++ * 1000 / std::max<uint32_t>(settings_.fps, 1));
    SFrameBSInfo info{};
    if (encoder_->EncodeFrame(&source, &info) != cmResultSuccess) return std::unexpected(kEncodingFailed);
    EncodedPicture encoded;
    encoded.keyframe = info.eFrameType == videoFrameTypeIDR;
    if (info.eFrameType == videoFrameTypeSkip || info.eFrameType == videoFrameTypeInvalid) return encoded;
    size_t total = 0;
    const int layers = std::clamp(info.iLayerNum, 0, 128);
    for (int i = 0; i < layers; ++i) {
        const SLayerBSInfo& layer = info.sLayerInfo[i];
        if (layer.iNalCount > 0 && (layer.pBsBuf == nullptr || layer.pNalLengthInByte == nullptr)) {
            return std::unexpected(kInvalidNal);
        }
        for (int nal = 0; nal < layer.iNalCount; ++nal) {
            if (layer.pNalLengthInByte[nal] < 0) return std::unexpected(kInvalidNal);
            total += size_t(layer.pNalLengthInByte[nal]);
            if (total > kMaxEncodedFrameBytes) return std::unexpected(kFrameTooLarge);
        }
    }
    encoded.data.reserve(total);
    for (int i = 0; i < layers; ++i) {
        const SLayerBSInfo& layer = info.sLayerInfo[i];
        size_t bytes = 0;
        for (int nal = 0; nal < layer.iNalCount; ++nal) bytes += size_t(layer.pNalLengthInByte[nal]);
        if (bytes) encoded.data.insert(encoded.data.end(), layer.pBsBuf, layer.pBsBuf + bytes);
    }
    return encoded;
}

}  // namespace voice::screen
