/*
 * Turns encoded bytes into sources that the mixer can pull frames from. decode asks the FFmpeg
 * module for a decoder and wraps it together with the bytes it reads, while decode_ogg_opus
 * returns plain samples that a MemorySource can play. A LoopingSource wraps another source, drains
 * it on the first read and repeats the samples from memory. Lengths and positions are counted in
 * frames at the interface but in single samples inside the buffers, hence the factors of the
 * channel count.
 */
#include "media/audio_source.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "ffmpeg/ffmpeg_module.hpp"
#include "voice/audio/ogg_opus.hpp"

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
    // Declared before decoder_ so that it is destroyed after it: the decoder reads these bytes in
    // place.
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
    // For stereo with 1,000 samples left this is 500 frames, so a request for 1,024 returns 500
    // and the next one 0. The max keeps a channel count of 0 from dividing by zero.
    const std::size_t left = (samples_->size() - at_) / std::max(channels_, 1u);
    const std::size_t take = std::min(frames, left);
    std::memcpy(out, samples_->data() + at_, take * channels_ * sizeof(float));
    at_ += take * channels_;
    return take;
}

bool MemorySource::seek(double seconds) {
    const auto frame = std::size_t(std::max(seconds, 0.0) * rate_);
    // Seeking exactly to the end is allowed, and the next read then returns 0; beyond it the
    // position stays as it was. At 48,000 Hz, 1.5 s is frame 72,000, which is sample 144,000 in
    // stereo.
    if (frame * channels_ > samples_->size()) return false;
    at_ = frame * channels_;
    return true;
}

std::size_t LoopingSource::read(float* out, std::size_t frames) {
    const unsigned ch = channels();
    // The first read drains the whole inner source, so that source must end. It is then released,
    // which works because channel count and rate were copied in the constructor.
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
        // The buffer holds whole frames, so the wrap lands on the first channel of the first
        // frame.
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
    // The first hint that opens wins. `last` is overwritten at each failure, so the final message
    // quotes just the last hint's error.
    for (const char* hint : {"", "mp3", "ogg", "wav", "flac", "m4a", "aac"}) {
        auto source = attempt(ffmpeg, bytes, hint, true);
        if (source) return source;
        last = source.error();
    }
    // The last resort opens the bytes as not seekable.
    auto fallback = attempt(ffmpeg, bytes, "", false);
    if (fallback) return fallback;
    if (last.empty()) return std::unexpected(fallback.error());
    return std::unexpected(fallback.error() + " (also tried hints: " + last + ")");
}

std::expected<OggOpus, std::string> decode_ogg_opus(std::string_view bytes) {
    // The call's decoder: a clip longer than 30 s is cut there, never held whole.
    auto sound = voice::ogg_opus::decode_ogg_opus(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!sound) return std::unexpected("not a mono or stereo Ogg Opus file that decodes cleanly");
    return OggOpus{.channels = sound->channels, .samples = std::move(sound->samples)};
}

}  // namespace kestrava::audio
