#pragma once
// Decoded audio as the mixer pulls it: interleaved 32-bit float samples at
// the source's own rate and channel count.

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/loader.hpp"

namespace kestrava::audio {

class Source {
public:
    virtual ~Source() = default;
    virtual unsigned channels() const = 0;
    virtual unsigned rate() const = 0;
    // Fills up to `frames` frames; fewer only at the end.
    virtual std::size_t read(float* out, std::size_t frames) = 0;
    virtual std::optional<std::chrono::milliseconds> duration() const { return std::nullopt; }
    // Moves to `seconds` from the start; false when the source cannot seek there.
    virtual bool seek(double /*seconds*/) { return false; }
};

// Samples held in memory, played once.
class MemorySource final : public Source {
public:
    MemorySource(unsigned channels, unsigned rate, std::shared_ptr<const std::vector<float>> samples)
        : channels_(channels), rate_(rate), samples_(std::move(samples)) {}
    unsigned channels() const override { return channels_; }
    unsigned rate() const override { return rate_; }
    std::size_t read(float* out, std::size_t frames) override;
    bool seek(double seconds) override;

private:
    unsigned channels_, rate_;
    std::shared_ptr<const std::vector<float>> samples_;
    std::size_t at_ = 0;
};

// A source buffered on first play and then repeated endlessly.
class LoopingSource final : public Source {
public:
    explicit LoopingSource(std::unique_ptr<Source> inner)
        : inner_(std::move(inner)), channels_(inner_->channels()), rate_(inner_->rate()) {}
    unsigned channels() const override { return channels_; }
    unsigned rate() const override { return rate_; }
    std::size_t read(float* out, std::size_t frames) override;

private:
    std::unique_ptr<Source> inner_;
    unsigned channels_, rate_;
    std::vector<float> buffer_;
    bool buffered_ = false;
    std::size_t at_ = 0;
};

// Opens encoded audio (mp3, ogg, wav, flac, m4a, aac …) over the bytes in place.
std::expected<std::unique_ptr<Source>, std::string> decode(media::SharedBytes bytes);

struct OggOpus {
    unsigned channels = 0;
    std::vector<float> samples;  // interleaved, 48,000 Hz
};
// An Ogg Opus file (mono or stereo) decoded up to its first 30 s.
std::expected<OggOpus, std::string> decode_ogg_opus(std::string_view bytes);

}  // namespace kestrava::audio
