// The capture side of a call runs on every microphone buffer and every 20 ms frame.
// Budgets, each timed against its baseline in the same iterations:
//   BM_CaptureAgainstSoxr: the capture callback turning i16 stereo at 44.1 kHz
//     into 48 kHz frames, at most 2 times libsoxr's high-quality conversion of
//     the same audio (capture_to_soxr at most 2).
//   BM_MicChainAgainstModule: the microphone chain with echo cancellation (and
//     gain control and the voice gate) at most 1.2 times the audio-processing
//     module's own render and capture processing of the same frames
//     (chain_to_module at most 1.2).
#include <benchmark/benchmark.h>

#include <soxr.h>
#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "voice/audio/callbacks.hpp"
#include "voice/audio/mic_chain.hpp"
#include "voice/audio/settings.hpp"
#include "voice/audio/voice_gate.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace va = voice::audio;

constexpr size_t kDeviceFrames = 441;  // 10 ms buffers at 44.1 kHz
// 200 buffers of 10 ms make 2 s, and so do the 100 frames of 20 ms below, so both benchmarks time
// the same length of audio per iteration.
constexpr int kBuffersPerSample = 200;  // 2 s of audio
constexpr int kFramesPerSample = 100;

// Takes a copy, so sorting leaves the caller's samples in order. Needs at least one value; for an
// even count it picks the upper of the two middle ones, index 15 of 30.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Interleaved left and right samples, the right at 0.8 of the left. The two tones peak together at
// no more than 0.4, about 13,100 of 32,767, so the cast to int16_t can't overflow.
std::vector<int16_t> stereo_speech_like(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        double s = 0.3 * std::sin(2 * std::numbers::pi * 220 * i / 44100.0) +
                   0.1 * std::sin(2 * std::numbers::pi * 1700 * i / 44100.0);
        out[2 * i] = static_cast<int16_t>(s * 32767);
        out[2 * i + 1] = static_cast<int16_t>(s * 0.8 * 32767);
    }
    return out;
}

void BM_CaptureAgainstSoxr(benchmark::State& state) {
    auto input = stereo_speech_like(kDeviceFrames);
    auto gate = std::make_shared<va::Gate>();
    gate->media_up = true;
    gate->ready_epoch = 1;
    // The ring is drained after each callback, inside the timed part, so frames never pile up in
    // it and taking them out counts towards the capture cost.
    auto ring = va::make_ring(16);
    va::CaptureState capture(gate, 2, 44100, ring);

    // soxr reads the same interleaved int16 input and writes interleaved float, so its time
    // includes the sample format conversion too.
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    soxr_t soxr = soxr_create(44100, 48000, 2, &error, &io, &quality, nullptr);
    // Room for 1,024 stereo frames; 441 frames at 44.1 kHz become about 480 at 48 kHz.
    std::vector<float> soxr_out(2 * 1024);

    std::vector<double> ours, theirs;
    va::Frame frame;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int b = 0; b < kBuffersPerSample; ++b) {
            va::capture_callback<int16_t>(capture, input);
            while (ring->pop(frame)) benchmark::DoNotOptimize(frame);
        }
        ours.push_back(seconds_since(start));

        start = Clock::now();
        for (int b = 0; b < kBuffersPerSample; ++b) {
            size_t done = 0;
            // soxr counts frames per channel, not single values, hence the 441 and the halved
            // buffer size. The resampler is kept across buffers and iterations, so its set-up is
            // not timed.
            soxr_process(soxr, input.data(), kDeviceFrames, nullptr, soxr_out.data(), soxr_out.size() / 2, &done);
            benchmark::DoNotOptimize(soxr_out.data());
        }
        theirs.push_back(seconds_since(start));
    }
    soxr_delete(soxr);
    double ratio = median(ours) / median(theirs);
    // Seconds per sample to microseconds per buffer: a median of 0.002 s over 200 buffers is 10
    // us.
    state.counters["capture_us_per_10ms"] = median(ours) / kBuffersPerSample * 1e6;
    state.counters["soxr_us_per_10ms"] = median(theirs) / kBuffersPerSample * 1e6;
    state.counters["capture_to_soxr"] = ratio;
    state.counters["budget"] = 2.0;
    // Going over the budget only changes the label; the run itself doesn't fail.
    state.SetLabel(ratio <= 2.0 ? "within budget" : "OVER BUDGET");
}

// The phase counts on from frame to frame (frame 1 starts at sample 960), so the tone has no jump
// at frame borders.
std::vector<va::Frame> frames(double hz, float amplitude) {
    std::vector<va::Frame> out(kFramesPerSample);
    for (size_t f = 0; f < out.size(); ++f)
        for (size_t i = 0; i < va::kFrameSamples; ++i)
            out[f][i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * (f * 960 + i) / 48000.0));
    return out;
}

void BM_MicChainAgainstModule(benchmark::State& state) {
    voice::settings::AudioSettings settings;
    settings.echo_cancellation = true;
    settings.automatic_gain_control = true;
    // Set before the chain is built and put back to the defaults at the end, so these choices
    // don't carry over to whatever runs next.
    voice::settings::set_audio_settings(settings);
    auto near = frames(300, 0.2f);
    auto far = frames(500, 0.3f);
    voice::mic::MicChain chain;
    va::VoiceGate voice_gate;

    std::unique_ptr<webrtc::AudioProcessing> module(webrtc::AudioProcessing::Create());
    webrtc::StreamConfig mono(48000, 1);
    module->Initialize(webrtc::ProcessingConfig{{mono, mono, mono, mono}});
    // Only echo cancellation is switched on here; gain control and the voice gate are extra work
    // on the chain's side alone.
    module->echo_cancellation()->Enable(true);
    std::array<float, 480> scratch{};

    std::vector<double> ours, theirs;
    va::Frame frame;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int f = 0; f < kFramesPerSample; ++f) {
            // The far end goes in first, so the echo canceller has its reference before the
            // microphone frame.
            voice::mic::process_render(chain, far[f]);
            frame = near[f];
            float gain = voice::mic::process_capture(chain, frame);
            // Runs after the capture step because it needs the gain returned there: a gain of 6.4
            // rounds to 6 and passes -49.
            benchmark::DoNotOptimize(voice_gate.process(frame, true, static_cast<int16_t>(-55 + std::lround(gain))));
        }
        ours.push_back(seconds_since(start));

        start = Clock::now();
        for (int f = 0; f < kFramesPerSample; ++f) {
            // The module writes its result over its input, so each pass works on a copy and the
            // near signal stays the same for the next iteration.
            frame = near[f];
            // The module takes 10 ms at a time, so a 960-sample frame goes through as two blocks
            // of 480.
            for (size_t half = 0; half < 2; ++half) {
                const float* render = far[f].data() + half * 480;
                float* out = scratch.data();
                // The render output lands in a scratch buffer and is dropped, which leaves the far
                // signal untouched.
                module->ProcessReverseStream(&render, mono, mono, &out);
                float* block = frame.data() + half * 480;
                const float* in = block;
                // With echo cancellation on, the module expects a delay before every capture call,
                // so it is set for each half.
                module->set_stream_delay_ms(0);
                module->ProcessStream(&in, mono, mono, &block);
            }
            benchmark::DoNotOptimize(frame);
        }
        theirs.push_back(seconds_since(start));
    }
    voice::settings::set_audio_settings({});
    double ratio = median(ours) / median(theirs);
    state.counters["chain_us_per_frame"] = median(ours) / kFramesPerSample * 1e6;
    state.counters["module_us_per_frame"] = median(theirs) / kFramesPerSample * 1e6;
    state.counters["chain_to_module"] = ratio;
    state.counters["budget"] = 1.2;
    state.SetLabel(ratio <= 1.2 ? "within budget" : "OVER BUDGET");
}

}  // namespace

// The fixed count gives each median 30 samples. The time the library prints covers both sides
// together; the counters hold the separate figures.
BENCHMARK(BM_CaptureAgainstSoxr)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_MicChainAgainstModule)->Unit(benchmark::kMillisecond)->Iterations(30);
