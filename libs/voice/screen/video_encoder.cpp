/*
 * Turns captured BGRA pictures into H.264 access units, in software through OpenH264 or in
 * hardware through the FFmpeg module's VA-API encoder. Each create function checks the size, opens
 * the library's encoder and wraps it in a VideoEncoder. Both wrappers first scale and convert the
 * picture into a buffer they keep between calls, then encode it. An oversize unit has an error
 * text of its own, because the worker skips that frame but treats other errors as the end of the
 * encoder.
 */
#include "voice/screen/video_encoder.hpp"

#include <algorithm>

#include <wels/codec_api.h>

#include "voice/screen/convert.hpp"
#include "voice/media_libs/media_libs.hpp"
#include "voice/screen/raw_frame.hpp"

#include "ffmpeg/ffmpeg_module.hpp"

namespace voice::video_encode {
namespace {

// The picture scaled to the encoder's size as I420 (`planar`) or NV12: a
// resized window or screen keeps its stream's size.
std::expected<void, std::string> to_yuv420(const screen::RawFrame& picture, const EncoderConfig& config,
                                           std::vector<uint8_t>& out, bool planar) {
    const auto width = static_cast<uint32_t>(config.width), height = static_cast<uint32_t>(config.height);
    // One luma byte per pixel and a quarter as many for each chroma part: 160 by 120 needs 19200 +
    // 2 * 4800 = 28800 bytes. The cast to size_t keeps the product from wrapping at 32 bits.
    out.resize(size_t{width} * height * 3 / 2);
    return screen::convert::bgra_to_yuv420(screen::view(picture), width, height, planar, out);
}

// Owns an encoder that InitializeExt has already accepted. It came from media_libs and has to be
// given back there, not deleted.
class OpenH264Encoder final : public VideoEncoder {
public:
    OpenH264Encoder(ISVCEncoder* encoder, EncoderConfig config) : encoder_(encoder), config_(config) {}
    ~OpenH264Encoder() override {
        encoder_->Uninitialize();
        media_libs::destroy_h264_encoder(encoder_);
    }

    std::expected<Encoded, std::string> encode(const screen::RawFrame& picture, bool force_keyframe) override {
        if (auto converted = to_yuv420(picture, config_, yuv_, true); !converted) return std::unexpected(converted.error());
        // Applies to the next EncodeFrame, so it is set only after the conversion has succeeded;
        // otherwise a failed picture would leave the request behind for a later one.
        if (force_keyframe) encoder_->ForceIntraFrame(true);
        const int width = config_.width;
        const int height = config_.height;
        const int chroma_width = (width + 1) / 2;
        const int chroma_height = (height + 1) / 2;
        // The planes point into yuv_ without a copy, so the buffer must stay untouched until
        // EncodeFrame returns.
        SSourcePicture source{};
        source.iColorFormat = videoFormatI420;
        source.iPicWidth = width;
        source.iPicHeight = height;
        source.iStride[0] = width;
        source.iStride[1] = source.iStride[2] = chroma_width;
        source.pData[0] = yuv_.data();
        source.pData[1] = yuv_.data() + width * height;
        source.pData[2] = source.pData[1] + chroma_width * chroma_height;
        // Milliseconds counted from the number of frames, not from a clock. Multiplying first
        // keeps rounding from adding up: 30 frames a second gives 0, 33, 66, 100. The lower bound
        // of 1 prevents a division by zero.
        source.uiTimeStamp = static_cast<long long>(frames_++ * 1000 / std::max<uint32_t>(config_.fps, 1));
        SFrameBSInfo info{};
        if (encoder_->EncodeFrame(&source, &info) != cmResultSuccess) return std::unexpected(std::string("Video encoding failed"));
        Encoded encoded;
        // Success with an empty access unit: the encoder chose to drop this picture, and there is
        // nothing to send.
        if (info.eFrameType == videoFrameTypeSkip || info.eFrameType == videoFrameTypeInvalid) return encoded;
        for (int layer = 0; layer < info.iLayerNum; ++layer) {
            const SLayerBSInfo& bs = info.sLayerInfo[layer];
            size_t bytes = 0;
            // The NAL units of a layer lie one after another in pBsBuf, so the sum of their
            // lengths is the number of bytes to copy.
            for (int nal = 0; nal < bs.iNalCount; ++nal) bytes += static_cast<size_t>(bs.pNalLengthInByte[nal]);
            // Checked before copying, and a unit of exactly the limit still passes. By now the
            // encoder has moved on to a picture nobody will receive, so the caller must ask for a
            // keyframe next.
            if (encoded.access_unit.size() + bytes > config_.max_frame_bytes) return std::unexpected(std::string(kOversize));
            encoded.access_unit.insert(encoded.access_unit.end(), bs.pBsBuf, bs.pBsBuf + bytes);
        }
        // Only an IDR picture counts, since a decoder can start there without any earlier picture.
        encoded.keyframe = info.eFrameType == videoFrameTypeIDR;
        return encoded;
    }

    std::expected<void, std::string> set_bit_rate(uint32_t rate) override {
        SBitrateInfo bitrate{};
        bitrate.iLayer = SPATIAL_LAYER_ALL;
        // iBitrate is a signed int; without the clamp a rate above INT32_MAX would turn negative.
        bitrate.iBitrate = static_cast<int>(std::min<uint32_t>(rate, INT32_MAX));
        if (encoder_->SetOption(ENCODER_OPTION_BITRATE, &bitrate) != cmResultSuccess) {
            return std::unexpected(std::string("Video encoding failed"));
        }
        return {};
    }

    const char* name() const override { return "OpenH264"; }

private:
    ISVCEncoder* encoder_;
    EncoderConfig config_;
    // Reused for each picture; the size is fixed by config_, so only the first call has to
    // allocate.
    std::vector<uint8_t> yuv_;
    uint64_t frames_ = 0;
};

// The FFmpeg module's VA-API encoder behind the picture checks and the NV12 conversion.
class VaapiEncoder final : public VideoEncoder {
public:
    VaapiEncoder(std::unique_ptr<kestrava::ffmpeg_module::VaapiEncoder> encoder, EncoderConfig config)
        : encoder_(std::move(encoder)), config_(config) {}

    std::expected<Encoded, std::string> encode(const screen::RawFrame& picture, bool force_keyframe) override {
        const auto failed = [] { return std::unexpected(std::string(kHardwareFailed)); };
        // A failed conversion is reported as a hardware failure, which makes the worker try the
        // same picture in software.
        if (!to_yuv420(picture, config_, nv12_, false)) return failed();
        auto unit = encoder_->encode(nv12_, force_keyframe);
        if (!unit) {
            // Kept apart from the other errors because the encoder remains usable after it.
            if (unit.error() == kestrava::ffmpeg_module::EncodeError::oversize) return std::unexpected(std::string(kOversize));
            return failed();
        }
        return Encoded{std::move(unit->bytes), unit->keyframe};
    }

    // The encoder cannot change its rate while running; the worker then
    // makes a new one at the new rate.
    std::expected<void, std::string> set_bit_rate(uint32_t) override { return std::unexpected(std::string(kHardwareFailed)); }

    const char* name() const override { return "VA-API (hardware)"; }

private:
    std::unique_ptr<kestrava::ffmpeg_module::VaapiEncoder> encoder_;
    EncoderConfig config_;
    std::vector<uint8_t> nv12_;
};

}  // namespace


// Gives one error text for a bad size, a missing library encoder and refused parameters alike. The
// caller learns only that software encoding cannot start.
std::expected<std::unique_ptr<VideoEncoder>, std::string> create_openh264_encoder(const EncoderConfig& config) {
    const auto fail = [] { return std::unexpected(std::string("Video encoding is unavailable")); };
    if (config.width < 2 || config.height < 2) return fail();
    ISVCEncoder* encoder = nullptr;
    if ((encoder = media_libs::create_h264_encoder()) == nullptr) return fail();
    SEncParamExt param{};
    // Fills the whole structure, so it has to come before the settings below.
    encoder->GetDefaultParams(&param);
    param.iUsageType = CAMERA_VIDEO_REAL_TIME;
    param.iPicWidth = config.width;
    param.iPicHeight = config.height;
    param.iTargetBitrate = static_cast<int>(std::min<uint32_t>(config.bitrate, INT32_MAX));
    param.iRCMode = RC_BITRATE_MODE;
    param.fMaxFrameRate = static_cast<float>(std::max<uint32_t>(config.fps, 1));
    // Counted in frames: the default of 150 at 30 frames a second means a keyframe every five
    // seconds.
    param.uiIntraPeriod = std::max<uint32_t>(config.keyframe_interval, 1);
    param.iSpatialLayerNum = 1;
    param.iMultipleThreadIdc = 1;
    // The single spatial layer repeats the size, frame rate and bit rate of the whole stream; the
    // two sets must agree.
    param.sSpatialLayers[0].iVideoWidth = config.width;
    param.sSpatialLayers[0].iVideoHeight = config.height;
    param.sSpatialLayers[0].fFrameRate = param.fMaxFrameRate;
    param.sSpatialLayers[0].iSpatialBitrate = param.iTargetBitrate;
    // Always Baseline: config.baseline is read only by the hardware encoder.
    param.sSpatialLayers[0].uiProfileIdc = PRO_BASELINE;
    // One slice per picture: few enough NAL units for a DAVE frame trailer to describe.
    param.sSpatialLayers[0].sSliceArgument.uiSliceMode = SM_SINGLE_SLICE;
    // No wrapper owns the encoder yet, so a failure has to destroy it here.
    if (encoder->InitializeExt(&param) != cmResultSuccess) {
        media_libs::destroy_h264_encoder(encoder);
        return fail();
    }
    int format = videoFormatI420;
    encoder->SetOption(ENCODER_OPTION_DATAFORMAT, &format);
    return std::make_unique<OpenH264Encoder>(encoder, config);
}

std::expected<std::unique_ptr<VideoEncoder>, std::string> create_hardware_encoder(const EncoderConfig& config) {
    const auto unavailable = [] { return std::unexpected(std::string(kHardwareUnavailable)); };
    if (config.width < 0 || config.height < 0) return unavailable();
    // Without the module (its error is logged once) there is no hardware encoder.
    const auto& module = kestrava::ffmpeg_module::seam.module();
    if (!module) return unavailable();
    auto encoder = (*module)->open_vaapi_encoder({.width = config.width,
                                                  .height = config.height,
                                                  .fps = config.fps,
                                                  .bitrate = config.bitrate,
                                                  .keyframe_interval = config.keyframe_interval,
                                                  .baseline = config.baseline,
                                                  .max_frame_bytes = config.max_frame_bytes});
    if (!encoder) return unavailable();
    return std::make_unique<VaapiEncoder>(std::move(encoder), config);
}

}  // namespace voice::video_encode
