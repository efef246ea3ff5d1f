// The WebRTC audio processing: a module with every stage off but one, on
// 10 ms blocks of 48 kHz mono.
#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <algorithm>
#include <array>

#include "voice/media_libs/module/module_functions.hpp"

namespace voice::media_libs {
namespace {

const webrtc::StreamConfig kMono48k(48000, 1);

// Gives an initialized module with the listed stages switched off, or null on failure; the
// factories below then enable the one they need.
std::unique_ptr<webrtc::AudioProcessing> bare_module() {
    std::unique_ptr<webrtc::AudioProcessing> module(webrtc::AudioProcessing::Create());
    if (!module) return nullptr;
    // The four formats are capture input and output, then far-end input and output; all are equal,
    // so no conversion is needed.
    webrtc::ProcessingConfig config{{kMono48k, kMono48k, kMono48k, kMono48k}};
    if (module->Initialize(config) != webrtc::AudioProcessing::kNoError) return nullptr;
    module->high_pass_filter()->Enable(false);
    module->gain_control()->Enable(false);
    module->noise_suppression()->Enable(false);
    module->level_estimator()->Enable(false);
    module->voice_detection()->Enable(false);
    return module;
}

// Removes the far end, given through render(), from the near end in capture(). Both use scratch_,
// so the two calls must not overlap.
class EchoCanceller final : public AudioStage {
public:
    explicit EchoCanceller(std::unique_ptr<webrtc::AudioProcessing> apm) : apm_(std::move(apm)) {}

    void capture(float* block) override {
        // The result is written over block, so the input is read from a copy.
        std::copy(block, block + kStageBlock, scratch_.begin());
        const float* src = scratch_.data();
        // The library expects a delay before each ProcessStream call while echo cancellation is
        // on.
        apm_->set_stream_delay_ms(0);
        apm_->ProcessStream(&src, kMono48k, kMono48k, &block);
    }

    void render(const float* block) override {
        // The far end is only analysed: its output lands in scratch_ and is dropped, leaving the
        // caller's const block untouched.
        float* out = scratch_.data();
        apm_->ProcessReverseStream(&block, kMono48k, kMono48k, &out);
    }

private:
    std::unique_ptr<webrtc::AudioProcessing> apm_;
    std::array<float, kStageBlock> scratch_{};
};

class NoiseSuppressor final : public AudioStage {
public:
    explicit NoiseSuppressor(std::unique_ptr<webrtc::AudioProcessing> apm) : apm_(std::move(apm)) {}

    void capture(float* block) override {
        // ProcessStream takes a list of channel pointers; with mono, the address of one pointer is
        // that list. Input and output are the same block here.
        const float* src = block;
        apm_->ProcessStream(&src, kMono48k, kMono48k, &block);
    }
    // Noise suppression works on the near end alone.
    void render(const float*) override {}

private:
    std::unique_ptr<webrtc::AudioProcessing> apm_;
};

}  // namespace

// Returns null if either the setup or enabling the stage fails; otherwise the stage owns the
// module.
std::unique_ptr<AudioStage> echo_canceller() {
    auto apm = bare_module();
    if (!apm || apm->echo_cancellation()->Enable(true) != webrtc::AudioProcessing::kNoError) return nullptr;
    return std::make_unique<EchoCanceller>(std::move(apm));
}

std::unique_ptr<AudioStage> noise_suppressor() {
    auto apm = bare_module();
    if (!apm || apm->noise_suppression()->Enable(true) != webrtc::AudioProcessing::kNoError) return nullptr;
    return std::make_unique<NoiseSuppressor>(std::move(apm));
}

}  // namespace voice::media_libs
