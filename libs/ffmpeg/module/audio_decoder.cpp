// FFmpeg over bytes in memory: demuxer, decoder and a resampler to interleaved float.
#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "ffmpeg/module/av_common.hpp"
#include "ffmpeg/module/module_functions.hpp"

namespace kestrava::ffmpeg_module {
namespace {

class FfmpegDecoder final : public AudioDecoder {
public:
    ~FfmpegDecoder() override {
        swr_free(&resampler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    std::optional<std::string> open(std::string_view bytes, const std::string& hint, bool seekable) {
        seekable_ = seekable;
        AVIOContext* io = input_.open(bytes, seekable);
        if (!io) return "out of memory";
        format_ = avformat_alloc_context();
        if (!format_) return "out of memory";
        format_->pb = io;
        const std::string name = hint.empty() ? std::string() : "audio." + hint;
        if (int error = avformat_open_input(&format_, name.c_str(), nullptr, nullptr); error < 0) return av_text(error);
        if (int error = avformat_find_stream_info(format_, nullptr); error < 0) return av_text(error);
        const AVCodec* decoder = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream_ < 0) return av_text(stream_);
        codec_ = avcodec_alloc_context3(decoder);
        if (!codec_) return "out of memory";
        avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar);
        if (int error = avcodec_open2(codec_, decoder, nullptr); error < 0) return av_text(error);
        channels_ = unsigned(std::max(codec_->ch_layout.nb_channels, 1));
        rate_ = unsigned(std::max(codec_->sample_rate, 1));
        if (int error = swr_alloc_set_opts2(&resampler_, &codec_->ch_layout, AV_SAMPLE_FMT_FLT, codec_->sample_rate,
                                            &codec_->ch_layout, codec_->sample_fmt, codec_->sample_rate, 0, nullptr);
            error < 0 || swr_init(resampler_) < 0)
            return "the audio can't be converted";
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) return "out of memory";
        const AVStream* stream = format_->streams[stream_];
        if (stream->duration != AV_NOPTS_VALUE)
            duration_ = std::chrono::milliseconds(av_rescale_q(stream->duration, stream->time_base, {1, 1000}));
        else if (format_->duration != AV_NOPTS_VALUE)
            duration_ = std::chrono::milliseconds(format_->duration / 1000);
        return std::nullopt;
    }

    unsigned channels() const override { return channels_; }
    unsigned rate() const override { return rate_; }
    std::optional<std::chrono::milliseconds> duration() const override { return duration_; }

    bool seek(double seconds) override {
        if (!seekable_) return false;
        const AVStream* stream = format_->streams[stream_];
        const int64_t target = av_rescale_q(int64_t(seconds * 1e6), {1, 1000000}, stream->time_base);
        if (av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
        avcodec_flush_buffers(codec_);
        pending_.clear();
        pending_at_ = 0;
        ended_ = false;
        return true;
    }

    std::size_t read(float* out, std::size_t frames) override {
        std::size_t done = 0;
        while (done < frames) {
            if (pending_at_ < pending_.size()) {
                const std::size_t take = std::min(frames - done, (pending_.size() - pending_at_) / channels_);
                std::memcpy(out + done * channels_, pending_.data() + pending_at_, take * channels_ * sizeof(float));
                pending_at_ += take * channels_;
                done += take;
                continue;
            }
            if (!decode_more()) break;
        }
        return done;
    }

private:
    // Decodes the next frame into `pending_`; false at the end.
    bool decode_more() {
        pending_.clear();
        pending_at_ = 0;
        for (;;) {
            int received = avcodec_receive_frame(codec_, frame_);
            if (received == 0) {
                pending_.resize(std::size_t(frame_->nb_samples) * channels_);
                auto* target = reinterpret_cast<uint8_t*>(pending_.data());
                const int converted = swr_convert(resampler_, &target, frame_->nb_samples,
                                                  const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
                av_frame_unref(frame_);
                if (converted <= 0) continue;
                pending_.resize(std::size_t(converted) * channels_);
                return true;
            }
            if (received == AVERROR_EOF || ended_) return false;
            if (av_read_frame(format_, packet_) < 0) {
                ended_ = true;
                avcodec_send_packet(codec_, nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
            av_packet_unref(packet_);
        }
    }

    MemoryInput input_;
    bool seekable_ = true;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    unsigned channels_ = 1, rate_ = 1;
    std::optional<std::chrono::milliseconds> duration_;
    std::vector<float> pending_;
    std::size_t pending_at_ = 0;
    bool ended_ = false;
};

}  // namespace

std::expected<std::unique_ptr<AudioDecoder>, std::string> open_audio(std::string_view bytes, const std::string& hint,
                                                                     bool seekable) {
    auto decoder = std::make_unique<FfmpegDecoder>();
    if (auto error = decoder->open(bytes, hint, seekable)) return std::unexpected(*error);
    return decoder;
}

}  // namespace kestrava::ffmpeg_module
