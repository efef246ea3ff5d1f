#include "media/audio_source.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "ffmpeg/ffmpeg_module.hpp"
#include "ui/codec_libraries.hpp"

namespace kestrava::audio {
namespace {

// The FFmpeg module's decoder over the shared bytes, which it keeps alive.
class FfmpegSource final : public Source {
public:
    FfmpegSource(media::SharedBytes bytes, std::unique_ptr<ffmpeg_module::AudioDecoder> decoder)
        : bytes_(std::move(bytes)), decoder_(std::move(decoder)) {}
    unsigned channels() const override { return decoder_->channels(); }
    unsigned rate() const override { return decoder_->rate(); }
    std::optional<std::chrono::milliseconds> duration() const override { return decoder_->duration(); }
    bool seek(double seconds) override { return decoder_->seek(seconds); }
    std::size_t read(float* out, std::size_t frames) override { return decoder_->read(out, frames); }

private:
    media::SharedBytes bytes_;
    std::unique_ptr<ffmpeg_module::AudioDecoder> decoder_;
};

std::expected<std::unique_ptr<Source>, std::string> attempt(const ffmpeg_module::Api& ffmpeg,
                                                            const media::SharedBytes& bytes, const std::string& hint,
                                                            bool seekable) {
    auto decoder = ffmpeg.open_audio(bytes.view(), hint, seekable);
    if (!decoder) return std::unexpected(decoder.error());
    return std::make_unique<FfmpegSource>(bytes, std::move(*decoder));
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
    const auto& module = ffmpeg_module::seam.module();
    if (!module) return std::unexpected(module.error());
    const ffmpeg_module::Api& ffmpeg = **module;
    std::string last;
    for (const char* hint : {"", "mp3", "ogg", "wav", "flac", "m4a", "aac"}) {
        auto source = attempt(ffmpeg, bytes, hint, true);
        if (source) return source;
        last = source.error();
    }
    auto fallback = attempt(ffmpeg, bytes, "", false);
    if (fallback) return fallback;
    if (last.empty()) return std::unexpected(fallback.error());
    return std::unexpected(fallback.error() + " (also tried hints: " + last + ")");
}

std::expected<OggOpus, std::string> decode_ogg_opus(std::string_view bytes) {
    const auto& codecs = codec_libraries::seam.module();  // its error is logged once
    if (!codecs) return std::unexpected("couldn't decode an Ogg Opus file: " + codecs.error());
    const auto& opusfile = **codecs;
    int error = 0;
    OggOpusFile* file =
        opusfile.op_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &error);
    if (!file) return std::unexpected("not an Ogg Opus file (" + std::to_string(error) + ")");
    OggOpus out;
    out.channels = unsigned(std::max(opusfile.op_channel_count(file, -1), 0));
    std::array<float, 5760 * 2> chunk{};
    for (;;) {
        const int frames = opusfile.op_read_float_stereo(file, chunk.data(), int(chunk.size()));
        if (frames < 0) {
            opusfile.op_free(file);
            return std::unexpected("damaged Ogg Opus file (" + std::to_string(frames) + ")");
        }
        if (frames == 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * 2);
    }
    opusfile.op_free(file);
    if (out.channels > 0) out.channels = 2;  // read as stereo
    return out;
}

}  // namespace kestrava::audio
