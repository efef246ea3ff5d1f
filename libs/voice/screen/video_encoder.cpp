#include "voice/screen/video_encoder.hpp"

#include <algorithm>
#include <filesystem>

#include <wels/codec_api.h>

#include "voice/screen/convert.hpp"
#include "voice/screen/raw_frame.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/hwcontext.h>
#include <libavutil/opt.h>
}

namespace voice::video_encode {
namespace {

// The picture at its own size as I420 (`planar`) or NV12.
std::expected<void, std::string> to_yuv420(const screen::RawFrame& picture, std::vector<uint8_t>& out, bool planar) {
    out.resize(size_t{picture.width} * picture.height * 3 / 2);
    return screen::convert::bgra_to_yuv420(screen::view(picture), picture.width, picture.height, planar, out);
}

bool size_matches(const EncoderConfig& config, const screen::RawFrame& picture) {
    return static_cast<int64_t>(picture.width) == config.width && static_cast<int64_t>(picture.height) == config.height &&
           picture.stride >= picture.width * 4 && uint64_t{picture.stride} * picture.height <= picture.pixels.size();
}

class OpenH264Encoder final : public VideoEncoder {
public:
    OpenH264Encoder(ISVCEncoder* encoder, EncoderConfig config) : encoder_(encoder), config_(config) {}
    ~OpenH264Encoder() override {
        encoder_->Uninitialize();
        WelsDestroySVCEncoder(encoder_);
    }

    std::expected<Encoded, std::string> encode(const screen::RawFrame& picture, bool force_keyframe) override {
        if (!size_matches(config_, picture)) return std::unexpected(std::string("Video frame size differs from the encoder's"));
        if (auto converted = to_yuv420(picture, yuv_, true); !converted) return std::unexpected(converted.error());
        if (force_keyframe) encoder_->ForceIntraFrame(true);
        const int width = config_.width;
        const int height = config_.height;
        const int chroma_width = (width + 1) / 2;
        const int chroma_height = (height + 1) / 2;
        SSourcePicture source{};
        source.iColorFormat = videoFormatI420;
        source.iPicWidth = width;
        source.iPicHeight = height;
        source.iStride[0] = width;
        source.iStride[1] = source.iStride[2] = chroma_width;
        source.pData[0] = yuv_.data();
        source.pData[1] = yuv_.data() + width * height;
        source.pData[2] = source.pData[1] + chroma_width * chroma_height;
        source.uiTimeStamp = static_cast<long long>(frames_++ * 1000 / std::max<uint32_t>(config_.fps, 1));
        SFrameBSInfo info{};
        if (encoder_->EncodeFrame(&source, &info) != cmResultSuccess) return std::unexpected(std::string("Video encoding failed"));
        Encoded encoded;
        if (info.eFrameType == videoFrameTypeSkip || info.eFrameType == videoFrameTypeInvalid) return encoded;
        for (int layer = 0; layer < info.iLayerNum; ++layer) {
            const SLayerBSInfo& bs = info.sLayerInfo[layer];
            size_t bytes = 0;
            for (int nal = 0; nal < bs.iNalCount; ++nal) bytes += static_cast<size_t>(bs.pNalLengthInByte[nal]);
            if (encoded.access_unit.size() + bytes > config_.max_frame_bytes) return std::unexpected(std::string(kOversize));
            encoded.access_unit.insert(encoded.access_unit.end(), bs.pBsBuf, bs.pBsBuf + bytes);
        }
        encoded.keyframe = info.eFrameType == videoFrameTypeIDR;
        return encoded;
    }

    std::expected<void, std::string> set_bit_rate(uint32_t rate) override {
        SBitrateInfo bitrate{};
        bitrate.iLayer = SPATIAL_LAYER_ALL;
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
    std::vector<uint8_t> yuv_;
    uint64_t frames_ = 0;
};

// libavcodec objects, freed with the encoder.
struct AvDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    void operator()(AVBufferRef* buffer) const { av_buffer_unref(&buffer); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
template <class T>
using AvPtr = std::unique_ptr<T, AvDeleter>;

class VaapiEncoder final : public VideoEncoder {
public:
    VaapiEncoder(AvPtr<AVBufferRef> device, AvPtr<AVBufferRef> frames, AvPtr<AVCodecContext> context, EncoderConfig config)
        : device_(std::move(device)), frames_(std::move(frames)), context_(std::move(context)), config_(config) {}

    std::expected<Encoded, std::string> encode(const screen::RawFrame& picture, bool force_keyframe) override {
        const auto failed = [] { return std::unexpected(std::string(kHardwareFailed)); };
        if (!size_matches(config_, picture)) return failed();
        AvPtr<AVFrame> software(av_frame_alloc());
        AvPtr<AVFrame> hardware(av_frame_alloc());
        AvPtr<AVPacket> packet(av_packet_alloc());
        if (!software || !hardware || !packet) return failed();
        software->format = AV_PIX_FMT_NV12;
        software->width = config_.width;
        software->height = config_.height;
        if (av_frame_get_buffer(software.get(), 0) < 0) return failed();
        if (!to_yuv420(picture, nv12_, false)) return failed();
        const auto width = static_cast<size_t>(config_.width);
        const auto height = static_cast<size_t>(config_.height);
        for (size_t row = 0; row < height; ++row) {
            std::copy_n(nv12_.data() + row * width, width, software->data[0] + row * software->linesize[0]);
        }
        const size_t chroma_bytes = 2 * ((width + 1) / 2);
        for (size_t row = 0; row < (height + 1) / 2; ++row) {
            std::copy_n(nv12_.data() + width * height + row * chroma_bytes, chroma_bytes,
                        software->data[1] + row * software->linesize[1]);
        }
        if (av_hwframe_get_buffer(frames_.get(), hardware.get(), 0) < 0 ||
            av_hwframe_transfer_data(hardware.get(), software.get(), 0) < 0) {
            return failed();
        }
        hardware->pts = pts_++;
        if (force_keyframe) hardware->pict_type = AV_PICTURE_TYPE_I;
        if (avcodec_send_frame(context_.get(), hardware.get()) < 0) return failed();
        Encoded encoded;
        for (;;) {
            const int result = avcodec_receive_packet(context_.get(), packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) break;
            if (result < 0) return failed();
            if (encoded.access_unit.size() + static_cast<size_t>(packet->size) > config_.max_frame_bytes) {
                av_packet_unref(packet.get());
                return std::unexpected(std::string(kOversize));
            }
            encoded.access_unit.insert(encoded.access_unit.end(), packet->data, packet->data + packet->size);
            encoded.keyframe = encoded.keyframe || (packet->flags & AV_PKT_FLAG_KEY) != 0;
            av_packet_unref(packet.get());
        }
        return encoded;
    }

    // The encoder cannot change its rate while running; the worker then
    // makes a new one at the new rate.
    std::expected<void, std::string> set_bit_rate(uint32_t) override { return std::unexpected(std::string(kHardwareFailed)); }

    const char* name() const override { return "VA-API (hardware)"; }

private:
    AvPtr<AVBufferRef> device_;
    AvPtr<AVBufferRef> frames_;
    AvPtr<AVCodecContext> context_;
    EncoderConfig config_;
    std::vector<uint8_t> nv12_;
    int64_t pts_ = 0;
};

AvPtr<AVBufferRef> open_render_node() {
    std::vector<std::filesystem::path> nodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().starts_with("renderD")) nodes.push_back(entry.path());
    }
    std::sort(nodes.begin(), nodes.end());
    for (const auto& node : nodes) {
        AVBufferRef* device = nullptr;
        if (av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI, node.c_str(), nullptr, 0) == 0) return AvPtr<AVBufferRef>(device);
    }
    return nullptr;
}

}  // namespace


std::expected<std::unique_ptr<VideoEncoder>, std::string> create_openh264_encoder(const EncoderConfig& config) {
    const auto fail = [] { return std::unexpected(std::string("Video encoding is unavailable")); };
    if (config.width < 2 || config.height < 2) return fail();
    ISVCEncoder* encoder = nullptr;
    if (WelsCreateSVCEncoder(&encoder) != 0 || encoder == nullptr) return fail();
    SEncParamExt param{};
    encoder->GetDefaultParams(&param);
    param.iUsageType = CAMERA_VIDEO_REAL_TIME;
    param.iPicWidth = config.width;
    param.iPicHeight = config.height;
    param.iTargetBitrate = static_cast<int>(std::min<uint32_t>(config.bitrate, INT32_MAX));
    param.iRCMode = RC_BITRATE_MODE;
    param.fMaxFrameRate = static_cast<float>(std::max<uint32_t>(config.fps, 1));
    param.uiIntraPeriod = std::max<uint32_t>(config.keyframe_interval, 1);
    param.iSpatialLayerNum = 1;
    param.iMultipleThreadIdc = 1;
    param.sSpatialLayers[0].iVideoWidth = config.width;
    param.sSpatialLayers[0].iVideoHeight = config.height;
    param.sSpatialLayers[0].fFrameRate = param.fMaxFrameRate;
    param.sSpatialLayers[0].iSpatialBitrate = param.iTargetBitrate;
    param.sSpatialLayers[0].uiProfileIdc = PRO_BASELINE;
    if (encoder->InitializeExt(&param) != cmResultSuccess) {
        WelsDestroySVCEncoder(encoder);
        return fail();
    }
    int format = videoFormatI420;
    encoder->SetOption(ENCODER_OPTION_DATAFORMAT, &format);
    return std::make_unique<OpenH264Encoder>(encoder, config);
}

std::expected<std::unique_ptr<VideoEncoder>, std::string> create_hardware_encoder(const EncoderConfig& config) {
    const auto unavailable = [] { return std::unexpected(std::string(kHardwareUnavailable)); };
    if (config.width < 0 || config.height < 0) return unavailable();
    AvPtr<AVBufferRef> device = open_render_node();
    const AVCodec* codec = avcodec_find_encoder_by_name("h264_vaapi");
    if (!device || codec == nullptr) return unavailable();
    AvPtr<AVBufferRef> frames(av_hwframe_ctx_alloc(device.get()));
    if (!frames) return unavailable();
    auto* frames_context = reinterpret_cast<AVHWFramesContext*>(frames->data);
    frames_context->format = AV_PIX_FMT_VAAPI;
    frames_context->sw_format = AV_PIX_FMT_NV12;
    frames_context->width = config.width;
    frames_context->height = config.height;
    frames_context->initial_pool_size = 4;
    if (av_hwframe_ctx_init(frames.get()) < 0) return unavailable();
    AvPtr<AVCodecContext> context(avcodec_alloc_context3(codec));
    if (!context) return unavailable();
    const int fps = static_cast<int>(std::clamp<uint32_t>(config.fps, 1, 1000));
    context->width = config.width;
    context->height = config.height;
    context->time_base = AVRational{1, fps};
    context->framerate = AVRational{fps, 1};
    context->pix_fmt = AV_PIX_FMT_VAAPI;
    context->gop_size = static_cast<int>(std::clamp<uint32_t>(config.keyframe_interval, 1, INT32_MAX));
    context->max_b_frames = 0;
    context->bit_rate = config.bitrate;
    context->rc_max_rate = static_cast<int64_t>(config.bitrate) * 3 / 2;
    context->profile = config.baseline ? FF_PROFILE_H264_CONSTRAINED_BASELINE : FF_PROFILE_H264_MAIN;
    context->hw_frames_ctx = av_buffer_ref(frames.get());
    av_opt_set_int(context->priv_data, "async_depth", 1, 0);
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return unavailable();
    return std::make_unique<VaapiEncoder>(std::move(device), std::move(frames), std::move(context), config);
}

}  // namespace voice::video_encode
