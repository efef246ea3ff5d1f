// A video file's pictures (to RGBA with libswscale) and sound (to interleaved
// float with libswresample), from a local file, an https address or bytes in
// memory; pictures on a VA-API device where one takes the codec.
#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
}

#include "ffmpeg/module/av_common.hpp"
#include "ffmpeg/module/module_functions.hpp"

namespace kestrava::ffmpeg_module {
namespace {

// Microseconds an https stream may stay silent before it fails.
constexpr const char* kStreamTimeout = "15000000";

// Called by the decoder with the formats it can produce, in a list ended by AV_PIX_FMT_NONE.
// Returning AV_PIX_FMT_NONE makes the decoder fail, so that is left for a list with no usable
// entry.
AVPixelFormat pick_vaapi(AVCodecContext*, const AVPixelFormat* formats) {
    for (const AVPixelFormat* format = formats; *format != AV_PIX_FMT_NONE; ++format)
        if (*format == AV_PIX_FMT_VAAPI) return *format;
    // The device cannot take this stream: the first software format.
    for (const AVPixelFormat* format = formats; *format != AV_PIX_FMT_NONE; ++format)
        if (!(av_pix_fmt_desc_get(*format)->flags & AV_PIX_FMT_FLAG_HWACCEL)) return *format;
    return AV_PIX_FMT_NONE;
}

// Walks the codec's hardware configurations until the null that ends them. Only one that works
// from a device context counts, because open_track sets hw_device_ctx and no frame pool.
bool decodes_on_vaapi(const AVCodec* codec) {
    for (int i = 0;; ++i) {
        const AVCodecHWConfig* config = avcodec_get_hw_config(codec, i);
        if (!config) return false;
        if (config->device_type == AV_HWDEVICE_TYPE_VAAPI && (config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX))
            return true;
    }
}

// One stream's decoder and the time its frames are read in.
struct Track {
    // Null for a track that is not decoded; the code tests this before using the track.
    AvPtr<AVCodecContext> codec;
    int index = -1;
    AVRational time_base{1, 1};
    // No more frames until a seek.
    bool drained = false;
};

// Demuxes one source and decodes its picture and sound tracks in step with the caller's next
// calls. next asks the decoders for finished frames and calls feed for another packet only when
// neither has one. The object's address is registered with FFmpeg as the callback argument, so it
// must not move after open.
class FfmpegVideoDecoder final : public VideoDecoder {
public:
    ~FfmpegVideoDecoder() override = default;

    // Returns nothing on success and an error text otherwise. A null source means that the bytes
    // are read instead. Missing pictures are an error, whereas sound that cannot be opened is
    // dropped silently.
    std::optional<std::string> open(const std::string* source, std::string_view bytes, const VideoOptions& options) {
        AVFormatContext* format = avformat_alloc_context();
        if (!format) return "out of memory";
        interrupt_ = options.interrupt;
        // Set before opening, so that the caller's flag can also break off the connection and the
        // probing.
        format->interrupt_callback = {&FfmpegVideoDecoder::interrupted, this};
        AVDictionary* settings = nullptr;
        if (source) {
            const bool remote = source->starts_with("https://");
            av_dict_set(&settings, "protocol_whitelist", remote ? "https,tls,tcp" : "file", 0);
            if (remote) av_dict_set(&settings, "rw_timeout", kStreamTimeout, 0);
        } else {
            AVIOContext* io = input_.open(bytes, true);
            if (!io) {
                // format_ does not own the context yet, so it has to be freed by hand here.
                avformat_free_context(format);
                return "out of memory";
            }
            format->pb = io;
        }
        const int opened = avformat_open_input(&format, source ? source->c_str() : "", nullptr, &settings);
        // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success
        // and on failure.
        av_dict_free(&settings);
        // avformat_open_input has already freed the context when it fails; format_ takes it over
        // only after this check.
        if (opened < 0) return av_text(opened);
        format_.reset(format);
        if (int error = avformat_find_stream_info(format, nullptr); error < 0) return av_text(error);
        // Some files do not start at zero. The offset is taken off every frame time and added back
        // in seek, so callers see times from 0.
        if (format->start_time != AV_NOPTS_VALUE) start_ = double(format->start_time) / AV_TIME_BASE;
        if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            duration_ = double(format->duration) / AV_TIME_BASE;
        // Pictures come first because open_sound uses their stream index to find the sound that
        // belongs to them.
        if (auto error = open_pictures(options.hardware)) return error;
        if (options.sound) open_sound(options.sound_rate);
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        software_.reset(av_frame_alloc());
        if (!packet_ || !frame_ || !software_) return "out of memory";
        return std::nullopt;
    }

    std::optional<double> duration() const override { return duration_; }
    unsigned sound_rate() const override { return sound_.codec ? sound_rate_ : 0; }
    unsigned sound_channels() const override {
        return sound_.codec ? unsigned(sound_.codec->ch_layout.nb_channels) : 0;
    }
    bool hardware() const override { return hardware_; }

    // Gives pictures and sound as the decoders finish them, a ready picture before ready sound. It
    // loops because one packet may yield no frame, or several. After the end each further call
    // gives VideoEnd again until a seek.
    std::expected<VideoItem, std::string> next() override {
        for (;;) {
            if (auto picture = receive_picture()) return std::move(*picture);
            if (auto sound = receive_sound()) return std::move(*sound);
            // A file without usable sound ends with its pictures alone.
            if (pictures_.drained && (!sound_.codec || sound_.drained)) return VideoEnd{};
            if (auto error = feed()) return std::unexpected(*error);
        }
    }

    // Lands on a point at or before the wanted time, usually a key frame, so the first pictures
    // can be earlier than asked for; the caller skips them if it wants to. Negative times count as
    // 0.
    bool seek(double seconds) override {
        const auto target = int64_t((std::max(seconds, 0.0) + start_) * AV_TIME_BASE);
        if (av_seek_frame(format_.get(), -1, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
        for (Track* track : {&pictures_, &sound_}) {
            if (!track->codec) continue;
            // Drops frames from the old position and ends the decoder's flushed state; after the
            // end of the file it would otherwise accept no more packets.
            avcodec_flush_buffers(track->codec.get());
            track->drained = false;
        }
        // What the resampler held back belongs before the seek.
        if (resampler_) swr_init(resampler_.get());
        // Without this, feed would mark both tracks as drained instead of reading on from the new
        // position.
        read_all_ = false;
        return true;
    }

private:
    // FFmpeg polls this during blocking input and output; a nonzero result aborts the operation. A
    // null flag means no interruption.
    static int interrupted(void* opaque) {
        const auto* flag = static_cast<FfmpegVideoDecoder*>(opaque)->interrupt_;
        return flag && flag->load() ? 1 : 0;
    }

    std::optional<std::string> open_pictures(bool hardware) {
        const AVCodec* decoder = nullptr;
        pictures_.index = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (pictures_.index < 0) return av_text(pictures_.index);
        if (hardware && decodes_on_vaapi(decoder)) {
            if (auto device = open_render_node()) {
                // An error here is not passed on: hardware_ stays false and the software decoder
                // below gets its turn.
                if (!open_track(pictures_, decoder, device.get())) hardware_ = true;
            }
        }
        if (!hardware_) {
            if (auto error = open_track(pictures_, decoder, nullptr)) return error;
        }
        return std::nullopt;
    }

    void open_sound(unsigned wanted_rate) {
        const AVCodec* decoder = nullptr;
        // Passing the picture stream makes FFmpeg prefer sound from the same programme.
        sound_.index = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, pictures_.index, &decoder, 0);
        if (sound_.index < 0 || open_track(sound_, decoder, nullptr)) return drop_sound();
        AVCodecContext* codec = sound_.codec.get();
        SwrContext* resampler = nullptr;
        // The resampler keeps the channel layout and changes only the sample format and, if one is
        // asked for, the rate. A wanted rate of 0 keeps the file's own.
        if (codec->ch_layout.nb_channels <= 0 || codec->sample_rate <= 0 ||
            swr_alloc_set_opts2(&resampler, &codec->ch_layout, AV_SAMPLE_FMT_FLT,
                                wanted_rate != 0 ? int(wanted_rate) : codec->sample_rate, &codec->ch_layout,
                                codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0) {
            swr_free(&resampler);
            return drop_sound();
        }
        resampler_.reset(resampler);
        sound_rate_ = wanted_rate != 0 ? wanted_rate : unsigned(codec->sample_rate);
    }

    void drop_sound() {
        // Resets the index to -1, so that no packet matches, and marks the track as drained, so
        // that receive never touches it.
        sound_ = Track{};
        sound_.drained = true;
    }

    // Nothing, or FFmpeg's error text.
    std::optional<std::string> open_track(Track& track, const AVCodec* decoder, AVBufferRef* device) {
        // Built in a local and moved into the track only after everything worked, so a failed
        // hardware attempt leaves the track without a codec for the software attempt.
        AvPtr<AVCodecContext> codec(avcodec_alloc_context3(decoder));
        if (!codec) return "out of memory";
        const AVStream* stream = format_->streams[track.index];
        if (int error = avcodec_parameters_to_context(codec.get(), stream->codecpar); error < 0) return av_text(error);
        codec->thread_count = 2;
        if (device) {
            // The codec holds its own reference, so the caller's device may go out of scope after
            // this.
            codec->hw_device_ctx = av_buffer_ref(device);
            codec->get_format = pick_vaapi;
        }
        if (int error = avcodec_open2(codec.get(), decoder, nullptr); error < 0) return av_text(error);
        track.codec = std::move(codec);
        track.time_base = stream->time_base;
        track.drained = false;
        return std::nullopt;
    }

    // With a time base of 1/1000, a stamp of 1500 and a start of 0.5, the result is 1.0 seconds. A
    // frame without any stamp gets 0, and frames from before the start are clamped to 0.
    double seconds_of(const Track& track, const AVFrame& frame) const {
        const int64_t stamp = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
        if (stamp == AV_NOPTS_VALUE) return 0;
        return std::max(0.0, double(stamp) * av_q2d(track.time_base) - start_);
    }

    // Reads the next packet into its decoder; at the file's end, flushes both.
    std::optional<std::string> feed() {
        if (read_all_) {
            // Flushed already and still nothing: both are drained.
            pictures_.drained = true;
            sound_.drained = true;
            return std::nullopt;
        }
        const int read = av_read_frame(format_.get(), packet_.get());
        if (read == AVERROR_EOF) {
            read_all_ = true;
            for (Track* track : {&pictures_, &sound_})
                if (track->codec) avcodec_send_packet(track->codec.get(), nullptr);
            return std::nullopt;
        }
        if (read < 0) return av_text(read);
        // Packets of other streams, such as subtitles, get no track and are only released.
        Track* track = packet_->stream_index == pictures_.index ? &pictures_
                       : packet_->stream_index == sound_.index ? &sound_
                                                               : nullptr;
        if (track && track->codec) {
            const int sent = avcodec_send_packet(track->codec.get(), packet_.get());
            // A damaged packet is skipped as players do; a decoder that fails for good shows in receive.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(packet_.get());
                return av_text(sent);
            }
        }
        av_packet_unref(packet_.get());
        return std::nullopt;
    }

    // The decoder's next frame; false when it has none now (or at its end).
    bool receive(Track& track) {
        // Both tracks decode into the shared frame_, so a frame must be converted or copied out
        // before the next receive.
        if (!track.codec || track.drained) return false;
        const int received = avcodec_receive_frame(track.codec.get(), frame_.get());
        if (received == AVERROR_EOF) track.drained = true;
        return received == 0;
    }

    std::optional<VideoPicture> receive_picture() {
        // A frame that cannot be downloaded or converted is skipped and the next one tried, so a
        // single bad picture does not end playback.
        while (receive(pictures_)) {
            // Read from the decoded frame before the download, because av_hwframe_transfer_data
            // copies the picture data and not the timestamp.
            const double seconds = seconds_of(pictures_, *frame_);
            AVFrame* source = frame_.get();
            if (source->format == AV_PIX_FMT_VAAPI) {
                // Emptied first so that the transfer allocates a buffer in the size and format of
                // this frame.
                av_frame_unref(software_.get());
                if (av_hwframe_transfer_data(software_.get(), source, 0) < 0) {
                    av_frame_unref(frame_.get());
                    continue;
                }
                source = software_.get();
            }
            auto picture = to_rgba(*source);
            av_frame_unref(frame_.get());
            if (!picture) continue;
            picture->seconds = seconds;
            return picture;
        }
        return std::nullopt;
    }

    std::optional<VideoPicture> to_rgba(const AVFrame& frame) {
        if (frame.width <= 0 || frame.height <= 0) return std::nullopt;
        // sws_getCachedContext takes the old scaler and either returns it or frees it and makes a
        // new one, hence release before reset. A change of size or format in mid-stream is handled
        // this way.
        scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height, AVPixelFormat(frame.format),
                                           frame.width, frame.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                           nullptr));
        if (!scaler_) return std::nullopt;
        VideoPicture picture;
        picture.width = frame.width;
        picture.height = frame.height;
        // Four bytes a pixel with no row padding: 64×48 takes 12,288 bytes, in rows of 256.
        picture.rgba.resize(std::size_t(frame.width) * std::size_t(frame.height) * 4);
        uint8_t* rows[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {frame.width * 4, 0, 0, 0};
        if (sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, rows, strides) != frame.height)
            return std::nullopt;
        return picture;
    }

    std::optional<VideoSound> receive_sound() {
        while (receive(sound_)) {
            VideoSound sound;
            sound.seconds = seconds_of(sound_, *frame_);
            const auto channels = std::size_t(sound_.codec->ch_layout.nb_channels);
            // An upper bound that counts samples the resampler still holds. 1024 samples from
            // 48,000 to 44,100 Hz come to about 941, so the vector is cut to the real count after
            // the conversion.
            const int room = swr_get_out_samples(resampler_.get(), frame_->nb_samples);
            if (room <= 0) {
                av_frame_unref(frame_.get());
                continue;
            }
            sound.samples.resize(std::size_t(room) * channels);
            auto* target = reinterpret_cast<uint8_t*>(sound.samples.data());
            // extended_data also reaches the planes of planar sound with more channels than the
            // data array has room for.
            const int converted = swr_convert(resampler_.get(), &target, room,
                                              const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
            av_frame_unref(frame_.get());
            // The resampler may keep a short input for itself; its samples then come out with a
            // later frame.
            if (converted <= 0) continue;
            sound.samples.resize(std::size_t(converted) * channels);
            return sound;
        }
        return std::nullopt;
    }

    // Declared first so that it outlives the demuxer that reads it.
    MemoryInput input_;
    AvPtr<AVFormatContext> format_;
    Track pictures_;
    Track sound_;
    AvPtr<SwrContext> resampler_;
    AvPtr<SwsContext> scaler_;
    AvPtr<AVPacket> packet_;
    // Shared by both tracks; software_ holds only pictures downloaded from the device.
    AvPtr<AVFrame> frame_;
    AvPtr<AVFrame> software_;
    double start_ = 0;
    std::optional<double> duration_;
    unsigned sound_rate_ = 0;
    bool hardware_ = false;
    bool read_all_ = false;
    // Not owned: the caller's flag must live as long as the decoder.
    const std::atomic<bool>* interrupt_ = nullptr;
};

// A decoder whose open fails is destroyed here, so callers get either a ready decoder or the error
// text.
std::expected<std::unique_ptr<VideoDecoder>, std::string> open_with(const std::string* source, std::string_view bytes,
                                                                    const VideoOptions& options) {
    // Failures come back as texts; FFmpeg's own lines would only repeat them on stderr.
    av_log_set_level(AV_LOG_FATAL);
    auto decoder = std::make_unique<FfmpegVideoDecoder>();
    if (auto error = decoder->open(source, bytes, options)) return std::unexpected(*error);
    return decoder;
}

}  // namespace

std::expected<std::unique_ptr<VideoDecoder>, std::string> open_video(const std::string& source,
                                                                     const VideoOptions& options) {
    return open_with(&source, {}, options);
}

std::expected<std::unique_ptr<VideoDecoder>, std::string> open_video_bytes(std::string_view bytes,
                                                                           const VideoOptions& options) {
    // A null source selects memory input; the view is kept, so the bytes must stay alive while the
    // decoder is used.
    return open_with(nullptr, bytes, options);
}

}  // namespace kestrava::ffmpeg_module
