#include "voice/audio/audio.hpp"

#include "util/named_thread.hpp"

namespace voice::audio {

std::expected<Audio, std::string> Audio::spawn(Start start) {
    auto gate = std::make_shared<Gate>();
    auto layer = start.layer ? start.layer : make_pulse_layer();
    std::shared_ptr<LoopClock> clock = start.clock;
    if (!clock) clock = std::make_shared<SteadyLoopClock>();
    std::string name = start.mic_test ? "kestrava-mic-test" : "kestrava-voice-audio";
    auto thread = util::start_named_thread(name, [gate, layer, clock, start = std::move(start)]() mutable {
        device_loop({gate, std::move(start.capture), std::move(start.playback), start.mic_test,
                     std::move(start.failure), layer.get(), clock.get(), start.wait_for_devices});
    });
    if (!thread) return std::unexpected("Could not start audio device worker");
    return Audio(std::move(gate), std::move(clock), std::move(*thread));
}

Audio::~Audio() {
    if (thread_.joinable()) thread_.detach();
}

void Audio::stop() const {
    gate_->stopped.store(true);
    gate_->media_up.store(false);
    wake();
}

void Audio::join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace voice::audio

namespace voice::settings {

MicTest MicTest::start(std::shared_ptr<ErrorSlot> errors, std::shared_ptr<audio::DeviceLayer> layer,
                       std::shared_ptr<audio::LoopClock> clock) {
    if (!clock) clock = std::make_shared<audio::SteadyLoopClock>();
    audio::Audio::Start start;
    start.mic_test = true;
    start.failure = [errors](std::string text) { errors->set(std::move(text)); };
    start.layer = std::move(layer);
    start.clock = clock;
    auto audio = audio::Audio::spawn(std::move(start));
    if (!audio) {
        auto gate = std::make_shared<audio::Gate>();
        gate->stopped.store(true);
        return MicTest(std::move(gate), std::move(clock));
    }
    audio->gate()->media_up.store(true);
    audio->wake();
    return MicTest(audio->gate(), std::move(clock));  // the thread runs detached
}

MicTest::~MicTest() {
    if (!gate_) return;
    gate_->stopped.store(true);
    gate_->media_up.store(false);
    clock_->wake();
}

float MicTest::poll_level(const ErrorSlot& errors) const {
    if (errors.get() || gate_->stopped.load()) return -100.0f;
    gate_->poll_count.fetch_add(1);
    return gate_->mic_level_db.load();
}

}  // namespace voice::settings
