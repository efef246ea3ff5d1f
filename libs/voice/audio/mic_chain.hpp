#pragma once
// The microphone chain run on every captured frame: echo cancellation, gain
// control, noise suppression and input volume, switched by the audio settings
// read afresh on every frame.

#include <memory>

#include "voice/audio/auto_gain.hpp"
#include "voice/audio/echo.hpp"
#include "voice/audio/frame.hpp"

namespace voice::mic {

struct MicChain {
    AutoGain gain;
    std::unique_ptr<EchoProcessor> echo;
    std::unique_ptr<Denoiser> denoiser;
    // A module that failed to build is not tried again for this chain.
    bool echo_unavailable = false;
    bool denoiser_unavailable = false;
};

// Runs the chain in place; the gain in dB the gain control applied (0 when off).
float process_capture(MicChain& chain, audio::Frame& frame);
// Feeds a played frame to the echo canceller (nothing while it is off).
void process_render(MicChain& chain, const audio::Frame& frame);

}  // namespace voice::mic
