/*
 * Adapts frames and 480-value blocks to audio stages obtained from the media library. The echo
 * processor passes each frame on as two halves in time order, microphone audio through capture and
 * played audio through render. The denoiser uses only its stage's capture and converts the scale
 * before and after. Both factories return null when the library or the stage is unavailable.
 */
#include "voice/audio/echo.hpp"

#include "voice/media_libs/media_libs.hpp"

namespace voice::mic {
namespace {

// Stages get a bare pointer without a length, so the two block sizes must agree.
static_assert(kHalfBlock == media_libs::kStageBlock);

std::unique_ptr<media_libs::AudioStage> media_stage(std::unique_ptr<media_libs::AudioStage> (*media_libs::Api::*make)()) {
    const auto& libs = media_libs::seam.module();
    return libs ? ((*libs)->*make)() : nullptr;
}

}  // namespace

struct EchoProcessor::Module {
    std::unique_ptr<media_libs::AudioStage> canceller;
};

std::unique_ptr<EchoProcessor> EchoProcessor::make() {
    auto canceller = media_stage(&media_libs::Api::echo_canceller);
    if (!canceller) return nullptr;
    return std::unique_ptr<EchoProcessor>(new EchoProcessor(std::make_unique<Module>(Module{std::move(canceller)})));
}

EchoProcessor::EchoProcessor(std::unique_ptr<Module> module) : module_(std::move(module)) {}
// Defaulted here, where Module is complete, because unique_ptr needs the full type to delete it.
EchoProcessor::~EchoProcessor() = default;

void EchoProcessor::capture(audio::Frame& frame) {
    for (size_t half = 0; half < 2; ++half) module_->canceller->capture(frame.data() + half * kHalfBlock);
}

void EchoProcessor::render(const audio::Frame& frame) {
    for (size_t half = 0; half < 2; ++half) module_->canceller->render(frame.data() + half * kHalfBlock);
}

struct Denoiser::Module {
    std::unique_ptr<media_libs::AudioStage> suppressor;
    std::array<float, kHalfBlock> scaled{};
};

std::unique_ptr<Denoiser> Denoiser::make() {
    auto suppressor = media_stage(&media_libs::Api::noise_suppressor);
    if (!suppressor) return nullptr;
    return std::unique_ptr<Denoiser>(new Denoiser(std::make_unique<Module>(Module{std::move(suppressor), {}})));
}

Denoiser::Denoiser(std::unique_ptr<Module> module) : module_(std::move(module)) {}
Denoiser::~Denoiser() = default;

void Denoiser::process(const std::array<float, kHalfBlock>& in, std::array<float, kHalfBlock>& out) {
    // The processing works at unit scale; the interface speaks 16-bit scale.
    for (size_t i = 0; i < kHalfBlock; ++i) module_->scaled[i] = in[i] / 32768.0f;
    // The stage rewrites this buffer in place, so the caller's input stays untouched; 16384 goes
    // in as 0.5.
    module_->suppressor->capture(module_->scaled.data());
    for (size_t i = 0; i < kHalfBlock; ++i) out[i] = module_->scaled[i] * 32768.0f;
}

}  // namespace voice::mic
