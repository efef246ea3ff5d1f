/*
 * Edits captured frames in place, building the echo canceller and the denoiser on first use and
 * dropping each once a captured frame finds its setting off. Played frames reach the same
 * canceller through process_render. The chain has no lock, so capture and render calls for one
 * chain must not overlap.
 */
#include "voice/audio/mic_chain.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "util/log.hpp"
#include "voice/audio/level.hpp"
#include "voice/audio/settings.hpp"

namespace voice::mic {
namespace {

// Logged once per process: the chain goes on without the stage.
void note_unavailable(const char* stage) {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        util::log::logger("voice::audio")->warn("voice audio: the {} could not be built; going on without it", stage);
}

// Capture or render, whichever comes first, builds the canceller. After a failed build the flag
// prevents a retry on every frame.
EchoProcessor* echo_processor(MicChain& chain) {
    if (!chain.echo && !chain.echo_unavailable) {
        chain.echo = EchoProcessor::make();
        if (!chain.echo) {
            chain.echo_unavailable = true;
            note_unavailable("echo canceller");
        }
    }
    return chain.echo.get();
}

void denoise(MicChain& chain, audio::Frame& frame) {
    if (!chain.denoiser && !chain.denoiser_unavailable) {
        chain.denoiser = Denoiser::make();
        if (!chain.denoiser) {
            chain.denoiser_unavailable = true;
            note_unavailable("noise suppressor");
        }
    }
    if (!chain.denoiser) return;
    std::array<float, kHalfBlock> in;
    std::array<float, kHalfBlock> out;
    for (size_t half = 0; half < 2; ++half) {
        float* block = frame.data() + half * kHalfBlock;
        for (size_t i = 0; i < kHalfBlock; ++i) in[i] = block[i] * 32768.0f;
        chain.denoiser->process(in, out);
        // Non-finite output becomes silence and the rest is limited to full scale, so a bad value
        // goes no further.
        for (size_t i = 0; i < kHalfBlock; ++i)
            block[i] = std::isfinite(out[i]) ? std::clamp(out[i] / 32768.0f, -1.0f, 1.0f) : 0.0f;
    }
}

}  // namespace

float process_capture(MicChain& chain, audio::Frame& frame) {
    using namespace voice::settings;
    bool isolation = VOICE_ISOLATION.load(std::memory_order_relaxed);
    if (ECHO_CANCELLATION.load(std::memory_order_relaxed)) {
        if (auto* echo = echo_processor(chain)) echo->capture(frame);
    } else {
        // Clearing the flag as well lets a failed build be tried again once the setting is
        // switched back on.
        chain.echo.reset();
        chain.echo_unavailable = false;
    }
    float applied = 0.0f;
    if (AUTO_GAIN.load(std::memory_order_relaxed)) {
        // Phase 2 is stored below while gain control is off, so the first frame after switching on
        // starts from reset state.
        if (chain.gain.phase == 2) chain.gain.reset();
        applied = chain.gain.process(frame);
    } else {
        chain.gain.phase = 2;
    }
    if (isolation) {
        denoise(chain, frame);
    } else {
        chain.denoiser.reset();
        chain.denoiser_unavailable = false;
    }
    // Comes last, so gain control does not work against the chosen volume.
    audio::scale(frame, INPUT_VOLUME.load(std::memory_order_relaxed));
    return applied;
}

void process_render(MicChain& chain, const audio::Frame& frame) {
    if (!settings::ECHO_CANCELLATION.load(std::memory_order_relaxed)) return;
    if (auto* echo = echo_processor(chain)) echo->render(frame);
}

}  // namespace voice::mic
