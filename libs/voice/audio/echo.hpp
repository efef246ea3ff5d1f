#pragma once
// The audio processing (in the voice media module) behind two narrow doors: its echo canceller on
// 10 ms blocks of 48 kHz mono, and its noise suppressor standing in for the
// 480-value recurrent-network denoiser.

#include <array>
#include <memory>

#include "voice/audio/frame.hpp"

namespace voice::mic {

inline constexpr size_t kHalfBlock = 480;

class EchoProcessor {
public:
    // None when the module cannot be built (logged once by the caller).
    static std::unique_ptr<EchoProcessor> make();
    ~EchoProcessor();

    // Replaces both halves of the frame with the echo-cancelled signal.
    void capture(audio::Frame& frame);
    // Feeds both halves of a played frame as the far end; the frame is not changed.
    void render(const audio::Frame& frame);

private:
    struct Module;
    explicit EchoProcessor(std::unique_ptr<Module> module);
    std::unique_ptr<Module> module_;
};

// Noise suppression on 480 values at 16-bit scale.
class Denoiser {
public:
    static std::unique_ptr<Denoiser> make();
    ~Denoiser();

    void process(const std::array<float, kHalfBlock>& in, std::array<float, kHalfBlock>& out);

private:
    struct Module;
    explicit Denoiser(std::unique_ptr<Module> module);
    std::unique_ptr<Module> module_;
};

}  // namespace voice::mic
