#include "media/audio_source.hpp"

#include <algorithm>
#include <array>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#include <opusfile.h>

namespace kestrava::audio {
namespace {

std::string av_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg over the shared bytes: demuxer, decoder and a resampler to interleaved float.
class FfmpegSource final : public Source {
public:
    ~FfmpegSource() override {
        swr_free(&resampler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
        if (io_) av_freep(&io_->buffer);
        avio_context_free(&io_);
    }

    // Opens the bytes; `hint` is a file extension ("" for none); `seekable`
    // tells the demuxer the total length and lets it seek.
    std::optional<std::string> open(media::SharedBytes bytes, const std::string& hint, bool seekable) {
        bytes_ = std::move(bytes);
        seekable_ = seekable;
        constexpr int kBuffer = 16384;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
        io_ = avio_alloc_context(buffer, kBuffer, 0, this, &FfmpegSource::read_packet, nullptr,
                                 seekable ? &FfmpegSource::seek_bytes : nullptr);
        if (!io_) return "out of memory";
        io_->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
        format_ = avformat_alloc_context();
        format_->pb = io_;
        const std::string name = hint.empty() ? std::string() : "audio." + hint;
        if (int error = avformat_open_input(&format_, name.c_str(), nullptr, nullptr); error < 0) return av_text(error);
        if (int error = avformat_find_stream_info(format_, nullptr); error < 0) return av_text(error);
        const AVCodec* decoder = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream_ < 0) return av_text(stream_);
        codec_ = avcodec_alloc_context3(decoder);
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
    static int read_packet(void* opaque, uint8_t* into, int size) {
        auto* self = static_cast<FfmpegSource*>(opaque);
        const auto view = self->bytes_.view();
        if (self->at_ >= view.size()) return AVERROR_EOF;
        const std::size_t n = std::min<std::size_t>(std::size_t(size), view.size() - self->at_);
        std::memcpy(into, view.data() + self->at_, n);
        self->at_ += n;
        return int(n);
    }
    static int64_t seek_bytes(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<FfmpegSource*>(opaque);
        const auto size = int64_t(self->bytes_.size());
        if (whence & AVSEEK_SIZE) return size;
        int64_t base = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = int64_t(self->at_); break;
        case SEEK_END: base = size; break;
        default: return -1;
        }
        const int64_t target = base + offset;
        if (target < 0 || target > size) return -1;
        self->at_ = std::size_t(target);
        return target;
    }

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

    media::SharedBytes bytes_;
    std::size_t at_ = 0;
    bool seekable_ = true;
    AVIOContext* io_ = nullptr;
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

std::expected<std::unique_ptr<Source>, std::string> attempt(const media::SharedBytes& bytes, const std::string& hint,
                                                            bool seekable) {
    auto source = std::make_unique<FfmpegSource>();
    if (auto error = source->open(bytes, hint, seekable)) return std::unexpected(*error);
    return source;
}

}  // namespace

std::size_t MemorySource::read(float* out, std::size_t frames) {
    const std::size_t left = (samples_->size() - at_) / std::max(channels_, 1u);
    const std::size_t take = std::min(frames, left);
    std::memcpy(out, samples_->data() + at_, take * channels_ * sizeof(float));
    at_ += take * channels_;
    return take;
}

bool MemorySource::seek(double seconds) {
    const auto frame = std::size_t(std::max(seconds, 0.0) * rate_);
    if (frame * channels_ > samples_->size()) return false;
    at_ = frame * channels_;
    return true;
}

std::size_t LoopingSource::read(float* out, std::size_t frames) {
    const unsigned ch = channels();
    if (!buffered_) {
        std::array<float, 4096> chunk{};
        for (std::size_t got; (got = inner_->read(chunk.data(), chunk.size() / ch)) > 0;)
            buffer_.insert(buffer_.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(got * ch));
        buffered_ = true;
        inner_.reset();
    }
    if (buffer_.empty()) return 0;
    for (std::size_t done = 0; done < frames; ++done) {
        for (unsigned c = 0; c < ch; ++c) out[done * ch + c] = buffer_[at_ + c];
        at_ = (at_ + ch) % buffer_.size();
    }
    return frames;
}

std::expected<std::unique_ptr<Source>, std::string> decode(media::SharedBytes bytes) {
    if (bytes.size() == 0) return std::unexpected("empty audio file");
    std::string last;
    for (const char* hint : {"", "mp3", "ogg", "wav", "flac", "m4a", "aac"}) {
        auto source = attempt(bytes, hint, true);
        if (source) return source;
        last = source.error();
    }
    auto fallback = attempt(bytes, "", false);
    if (fallback) return fallback;
    if (last.empty()) return std::unexpected(fallback.error());
    return std::unexpected(fallback.error() + " (also tried hints: " + last + ")");
}

std::expected<OggOpus, std::string> decode_ogg_opus(std::string_view bytes) {
    int error = 0;
    OggOpusFile* file = op_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &error);
    if (!file) return std::unexpected("not an Ogg Opus file (" + std::to_string(error) + ")");
    OggOpus out;
    out.channels = unsigned(std::max(op_channel_count(file, -1), 0));
    std::array<float, 5760 * 2> chunk{};
    for (;;) {
        const int frames = op_read_float_stereo(file, chunk.data(), int(chunk.size()));
        if (frames < 0) {
            op_free(file);
            return std::unexpected("damaged Ogg Opus file (" + std::to_string(frames) + ")");
        }
        if (frames == 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * 2);
    }
    op_free(file);
    if (out.channels > 0) out.channels = 2;  // read as stereo
    return out;
}

}  // namespace kestrava::audio
