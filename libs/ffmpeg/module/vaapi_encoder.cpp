// H.264 through libavcodec's h264_vaapi on the first render node that opens.
#include <algorithm>
#include <filesystem>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/hwcontext.h>
#include <libavutil/opt.h>
}

#include "ffmpeg/module/av_common.hpp"
#include "ffmpeg/module/module_functions.hpp"

namespace kestrava::ffmpeg_module {
namespace {

// Holds one open encoder with its device and its pool of GPU frames. Each encode call copies a
// picture into a software frame, uploads it to a pool frame and collects the packets the encoder
// has ready.
class FfmpegVaapiEncoder final : public VaapiEncoder {
public:
    FfmpegVaapiEncoder(AvPtr<AVBufferRef> device, AvPtr<AVBufferRef> frames, AvPtr<AVCodecContext> context,
                       VaapiConfig config)
        : device_(std::move(device)), frames_(std::move(frames)), context_(std::move(context)), config_(config) {}

    std::expected<AccessUnit, EncodeError> encode(std::span<const std::uint8_t> nv12, bool force_keyframe) override {
        const auto failed = [] { return std::unexpected(EncodeError::failed); };
        const auto width = static_cast<std::size_t>(config_.width);
        const auto height = static_cast<std::size_t>(config_.height);
        // NV12 keeps one U and V byte pair for each 2×2 block, rounded up for odd sizes. A 5×3
        // picture has 15 luma bytes and two chroma rows of 6, so at least 27 bytes are needed.
        const std::size_t chroma_bytes = 2 * ((width + 1) / 2);
        if (nv12.size() < width * height + chroma_bytes * ((height + 1) / 2)) return failed();
        AvPtr<AVFrame> software(av_frame_alloc());
        AvPtr<AVFrame> hardware(av_frame_alloc());
        AvPtr<AVPacket> packet(av_packet_alloc());
        if (!software || !hardware || !packet) return failed();
        software->format = AV_PIX_FMT_NV12;
        software->width = config_.width;
        software->height = config_.height;
        if (av_frame_get_buffer(software.get(), 0) < 0) return failed();
        // Copied row by row because FFmpeg may pad its rows: linesize can be larger than the
        // width, while the input is tightly packed.
        for (std::size_t row = 0; row < height; ++row)
            std::copy_n(nv12.data() + row * width, width, software->data[0] + row * software->linesize[0]);
        for (std::size_t row = 0; row < (height + 1) / 2; ++row)
            std::copy_n(nv12.data() + width * height + row * chroma_bytes, chroma_bytes,
                        software->data[1] + row * software->linesize[1]);
        if (av_hwframe_get_buffer(frames_.get(), hardware.get(), 0) < 0 ||
            av_hwframe_transfer_data(hardware.get(), software.get(), 0) < 0)
            return failed();
        // Counts in units of the context's time base, so each submitted picture is one frame
        // interval after the last.
        hardware->pts = pts_++;
        if (force_keyframe) hardware->pict_type = AV_PICTURE_TYPE_I;
        if (avcodec_send_frame(context_.get(), hardware.get()) < 0) return failed();
        AccessUnit encoded;
        for (;;) {
            const int result = avcodec_receive_packet(context_.get(), packet.get());
            // EAGAIN means that the encoder wants another picture first, which is the normal end
            // of this loop; the result may then hold no bytes.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) break;
            if (result < 0) return failed();
            // Checked before appending, so the limit covers all packets of this call together; a
            // total exactly at the limit still passes.
            if (encoded.bytes.size() + static_cast<std::size_t>(packet->size) > config_.max_frame_bytes) {
                av_packet_unref(packet.get());
                return std::unexpected(EncodeError::oversize);
            }
            encoded.bytes.insert(encoded.bytes.end(), packet->data, packet->data + packet->size);
            encoded.keyframe = encoded.keyframe || (packet->flags & AV_PKT_FLAG_KEY) != 0;
            av_packet_unref(packet.get());
        }
        return encoded;
    }

private:
    AvPtr<AVBufferRef> device_;
    AvPtr<AVBufferRef> frames_;
    AvPtr<AVCodecContext> context_;
    VaapiConfig config_;
    std::int64_t pts_ = 0;
};

}  // namespace

// Null when there is no device, no h264_vaapi encoder, or a setup step fails. The order matters:
// the frame pool needs the device, and the codec context needs the initialised pool before it is
// opened.
std::unique_ptr<VaapiEncoder> open_vaapi_encoder(const VaapiConfig& config) {
    AvPtr<AVBufferRef> device = open_render_node();
    const AVCodec* codec = avcodec_find_encoder_by_name("h264_vaapi");
    if (!device || codec == nullptr) return nullptr;
    AvPtr<AVBufferRef> frames(av_hwframe_ctx_alloc(device.get()));
    if (!frames) return nullptr;
    // The reference's data is the pool's description; it must be filled in before
    // av_hwframe_ctx_init.
    auto* frames_context = reinterpret_cast<AVHWFramesContext*>(frames->data);
    frames_context->format = AV_PIX_FMT_VAAPI;
    frames_context->sw_format = AV_PIX_FMT_NV12;
    frames_context->width = config.width;
    frames_context->height = config.height;
    frames_context->initial_pool_size = 4;
    if (av_hwframe_ctx_init(frames.get()) < 0) return nullptr;
    AvPtr<AVCodecContext> context(avcodec_alloc_context3(codec));
    if (!context) return nullptr;
    // A rate of 0 becomes 1, which keeps the denominator of the time base from being zero.
    const int fps = static_cast<int>(std::clamp<std::uint32_t>(config.fps, 1, 1000));
    context->width = config.width;
    context->height = config.height;
    context->time_base = AVRational{1, fps};
    context->framerate = AVRational{fps, 1};
    context->pix_fmt = AV_PIX_FMT_VAAPI;
    // The upper bound keeps the cast to int in range; an interval of 0 becomes 1, making every
    // picture a key frame.
    context->gop_size = static_cast<int>(std::clamp<std::uint32_t>(config.keyframe_interval, 1, INT32_MAX));
    // B-frames would make the encoder hold pictures back until later ones arrive.
    context->max_b_frames = 0;
    context->bit_rate = config.bitrate;
    // At most one and a half times the average rate in any half second: a buffer of (rate / 8 × 3 / 4) bytes.
    context->rc_max_rate = static_cast<std::int64_t>(config.bitrate) * 3 / 2;
    // Given in bits: a bitrate of 4,000,000 gives 375,000 bytes, so 3,000,000 bits, beside a peak
    // rate of 6,000,000. The arithmetic is 64-bit and the result is capped to fit an int.
    context->rc_buffer_size = static_cast<int>(std::min<std::int64_t>(
        static_cast<std::int64_t>(config.bitrate) / 8 * 3 / 4 * 8, std::numeric_limits<int>::max()));
    // The pictures are converted with the BT.601 matrix in video range; the stream says so.
    context->colorspace = AVCOL_SPC_SMPTE170M;
    context->color_range = AVCOL_RANGE_MPEG;
    context->profile = config.baseline ? FF_PROFILE_H264_CONSTRAINED_BASELINE : FF_PROFILE_H264_MAIN;
    // The context gets its own reference, which it releases itself.
    context->hw_frames_ctx = av_buffer_ref(frames.get());
    // A depth of 1 keeps the encoder from queueing several pictures before it gives output.
    av_opt_set_int(context->priv_data, "async_depth", 1, 0);
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
    return std::make_unique<FfmpegVaapiEncoder>(std::move(device), std::move(frames), std::move(context), config);
}

}  // namespace kestrava::ffmpeg_module
