#include "voice/audio/echo.hpp"

#include <webrtc/modules/audio_processing/include/audio_processing.h>

namespace voice::mic {
namespace {

const webrtc::StreamConfig kMono48k(48000, 1);

// A module with every stage off; the caller switches on the one it needs.
std::unique_ptr<webrtc::AudioProcessing> bare_module() {
    std::unique_ptr<webrtc::AudioProcessing> module(webrtc::AudioProcessing::Create());
    if (!module) return nullptr;
    webrtc::ProcessingConfig config{{kMono48k, kMono48k, kMono48k, kMono48k}};
    if (module->Initialize(config) != webrtc::AudioProcessing::kNoError) return nullptr;
    module->high_pass_filter()->Enable(false);
    module->gain_control()->Enable(false);
    module->noise_suppression()->Enable(false);
    module->level_estimator()->Enable(false);
    module->voice_detection()->Enable(false);
    return module;
}

}  // namespace

struct EchoProcessor::Module {
    std::unique_ptr<webrtc::AudioProcessing> apm;
};

std::unique_ptr<EchoProcessor> EchoProcessor::make() {
    auto apm = bare_module();
    if (!apm || apm->echo_cancellation()->Enable(true) != webrtc::AudioProcessing::kNoError) return nullptr;
    return std::unique_ptr<EchoProcessor>(new EchoProcessor(std::make_unique<Module>(Module{std::move(apm)})));
}

EchoProcessor::EchoProcessor(std::unique_ptr<Module> module) : module_(std::move(module)) {}
EchoProcessor::~EchoProcessor() = default;

void EchoProcessor::capture(audio::Frame& frame) {
    for (size_t half = 0; half < 2; ++half) {
        float* block = frame.data() + half * kHalfBlock;
        std::copy(block, block + kHalfBlock, scratch_.begin());
        const float* src = scratch_.data();
        module_->apm->set_stream_delay_ms(0);
        module_->apm->ProcessStream(&src, kMono48k, kMono48k, &block);
    }
}

void EchoProcessor::render(const audio::Frame& frame) {
    for (size_t half = 0; half < 2; ++half) {
        const float* block = frame.data() + half * kHalfBlock;
        float* out = scratch_.data();
        module_->apm->ProcessReverseStream(&block, kMono48k, kMono48k, &out);
    }
}

struct Denoiser::Module {
    std::unique_ptr<webrtc::AudioProcessing> apm;
    std::array<float, kHalfBlock> scaled{};
};

std::unique_ptr<Denoiser> Denoiser::make() {
    auto apm = bare_module();
    if (!apm || apm->noise_suppression()->Enable(true) != webrtc::AudioProcessing::kNoError) return nullptr;
    return std::unique_ptr<Denoiser>(new Denoiser(std::make_unique<Module>(Module{std::move(apm), {}})));
}

Denoiser::Denoiser(std::unique_ptr<Module> module) : module_(std::move(module)) {}
Denoiser::~Denoiser() = default;

void Denoiser::process(const std::array<float, kHalfBlock>& in, std::array<float, kHalfBlock>& out) {
    // The module works at unit scale; the interface speaks 16-bit scale.
    for (size_t i = 0; i < kHalfBlock; ++i) module_->scaled[i] = in[i] / 32768.0f;
    const float* src = module_->scaled.data();
    float* dest = module_->scaled.data();
    module_->apm->ProcessStream(&src, kMono48k, kMono48k, &dest);
    for (size_t i = 0; i < kHalfBlock; ++i) out[i] = module_->scaled[i] * 32768.0f;
}

}  // namespace voice::mic
