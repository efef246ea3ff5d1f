/*
 * Mixes queued audio sources into the buffer of an SDL output device. SDL's thread calls `fill`,
 * which has the mixer clear the buffer and let each player add its samples. A player pulls chunks
 * from its front source into a small window and interpolates between neighbouring frames there to
 * reach the device's rate. Locks are taken mixer first, then player.
 */
#include "media/mixer.hpp"

#include <algorithm>
#include <cmath>

#include <SDL.h>

namespace kestrava::audio {

float clamp_volume(float volume) {
    // Written as a negated comparison so that NaN also becomes 0.
    if (!(volume > 0.0f)) return 0.0f;
    return std::min(volume, 2.0f);
}

void Player::append(std::unique_ptr<Source> source) {
    std::lock_guard lock(mutex_);
    sources_.push_back(std::move(source));
}

bool Player::busy() const {
    std::lock_guard lock(mutex_);
    return !sources_.empty();
}

double Player::position() const {
    std::lock_guard lock(mutex_);
    if (sources_.empty()) return 0;
    // Both terms count source frames: at 48000 Hz, a window starting at 47000 with a read position
    // of 1000 is 1.0 second.
    return (window_start_ + position_) / double(std::max(sources_.front()->rate(), 1u));
}

bool Player::seek(double seconds) {
    std::lock_guard lock(mutex_);
    if (sources_.empty() || !sources_.front()->seek(seconds)) return false;
    // The buffered frames belong to the old place; an empty window makes the next mix read from
    // the new one.
    window_.clear();
    position_ = 0;
    window_start_ = seconds * double(sources_.front()->rate());
    return true;
}

// Reads the next chunk of the current source into the window, mapped to
// `channels`; the window keeps its last frame so interpolation runs across chunks.
bool Player::refill(unsigned channels, unsigned rate) {
    constexpr std::size_t kChunk = 1024;
    while (!sources_.empty()) {
        Source& source = *sources_.front();
        const unsigned in = std::max(source.channels(), 1u);
        std::vector<float> chunk(kChunk * in);
        const std::size_t got = source.read(chunk.data(), kChunk);
        // The source has ended: drop it with its window and go on with the next, so no
        // interpolation runs from one source into another.
        if (got == 0) {
            sources_.pop_front();
            window_.clear();
            position_ = 0;
            window_start_ = 0;
            continue;
        }
        std::vector<float> next;
        const std::size_t old_frames = window_.size() / channels;
        // With 1024 old frames and position 1023.2, frame 1023 is kept, the position becomes 0.2
        // and the window start grows by 1023. Their sum, the playback time, does not change.
        if (old_frames > 0) {
            next.assign(window_.end() - channels, window_.end());
            position_ -= double(old_frames - 1);
            window_start_ += double(old_frames - 1);
        }
        // A mono device gets the mean of the first two channels. Otherwise channels map one to
        // one, and missing ones repeat the source's last: mono plays on both sides of a stereo
        // device.
        for (std::size_t f = 0; f < got; ++f)
            for (unsigned c = 0; c < channels; ++c)
                next.push_back(channels == 1 && in > 1 ? (chunk[f * in] + chunk[f * in + 1]) / 2
                                                       : chunk[f * in + std::min(c, in - 1)]);
        window_ = std::move(next);
        // Source frames per output frame: 44100 Hz on a 48000 Hz device gives 0.91875.
        step_ = double(std::max(source.rate(), 1u)) / double(rate);
        return true;
    }
    return false;
}

void Player::mix_into(float* out, std::size_t frames, unsigned channels, unsigned rate) {
    if (paused_ || stopped_) return;
    std::lock_guard lock(mutex_);
    // Read once, so a volume change takes effect with the next buffer.
    const float gain = volume_;
    for (std::size_t f = 0; f < frames; ++f) {
        // Interpolation needs frames i and i + 1. This is a loop because a short chunk may still
        // leave too few; when the sources run out, the rest of the buffer keeps what other players
        // added.
        while (window_.empty() || position_ + 1 >= double(window_.size() / channels))
            if (!refill(channels, rate)) return;
        const auto i = std::size_t(position_);
        const float t = float(position_ - double(i));
        for (unsigned c = 0; c < channels; ++c)
            out[f * channels + c] += gain * (window_[i * channels + c] * (1 - t) + window_[(i + 1) * channels + c] * t);
        position_ += step_;
    }
}

void Mixer::add(std::shared_ptr<Player> player, bool detached) {
    std::lock_guard lock(mutex_);
    entries_.push_back({std::move(player), detached});
}

void Mixer::render(float* out, std::size_t frames) {
    std::fill(out, out + frames * channels_, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& entry : entries_) entry.player->mix_into(out, frames, channels_, rate_);
    // A paused detached player stays, because its sources still count as busy.
    std::erase_if(entries_, [](const Entry& e) { return e.player->stopped() || (e.detached && !e.player->busy()); });
    // Clamped only after summing: two players at 0.8 add up to 1.6 and come out as 1.0.
    for (std::size_t i = 0; i < frames * channels_; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::size_t Mixer::players() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

namespace {

class SdlOutput final : public Output {
public:
    ~SdlOutput() override {
        // Closing the device ends the callbacks, which must happen before `mixer_` is destroyed.
        if (device_) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mixer& mixer() override { return *mixer_; }

    std::optional<std::string> open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string(SDL_GetError());
        SDL_AudioSpec want{}, have{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlOutput::fill;
        want.userdata = this;
        // SDL may change rate and channel count but not the sample format, so `fill` can rely on
        // floats, and the mixer takes its numbers from `have`.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device_ == 0) return std::string(SDL_GetError());
        mixer_ = std::make_unique<Mixer>(unsigned(have.channels), unsigned(have.freq));
        // The device opens paused. `fill` uses `mixer_` unchecked, so playback starts only once
        // the mixer exists.
        SDL_PauseAudioDevice(device_, 0);
        return std::nullopt;
    }

private:
    static void fill(void* self, Uint8* stream, int length) {
        auto* output = static_cast<SdlOutput*>(self);
        // SDL gives the length in bytes: 8192 bytes of stereo floats are 1024 frames.
        const std::size_t frames = std::size_t(length) / sizeof(float) / output->mixer_->channels();
        output->mixer_->render(reinterpret_cast<float*>(stream), frames);
    }

    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace

std::expected<std::shared_ptr<Output>, std::string> open_default_output() {
    auto output = std::make_shared<SdlOutput>();
    if (auto error = output->open()) return std::unexpected(*error);
    return output;
}

}  // namespace kestrava::audio
