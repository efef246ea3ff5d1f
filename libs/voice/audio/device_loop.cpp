/*
 * A single thread repeats pass(): it looks for changed preferences, devices and epochs, opens what
 * is missing, then moves frames between the device rings and the session's channels. The gate's
 * epoch ties this together: streams report failure by marking the epoch they were built for, and
 * raising the epoch makes older devices and marks stale. Within a pass the microphone is checked
 * first, then rings are resynced, the reference is fed to the microphone chain, and only then are
 * captured frames processed.
 */
#include "voice/audio/device_loop.hpp"
#include "voice/audio/audio_log.hpp"

#include <optional>

#include "util/log.hpp"
#include "voice/health/counters.hpp"
#include "voice/audio/level.hpp"
#include "voice/audio/mic_chain.hpp"
#include "voice/audio/settings.hpp"

namespace voice::audio {

void SteadyLoopClock::sleep(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    // The flag keeps a wake() that came before the sleep, which then returns at once. It is
    // cleared after a timeout as well, so one wake cuts short one sleep.
    woken_.wait_for(lock, duration, [&] { return wake_pending_; });
    wake_pending_ = false;
}

void SteadyLoopClock::wake() {
    {
        std::lock_guard lock(mutex_);
        wake_pending_ = true;
    }
    woken_.notify_all();
}

namespace {

using namespace std::chrono_literals;

constexpr size_t kBatch = 16;
constexpr uint8_t kOpenRetries = 24;
constexpr auto kRetryWait = 250ms;
constexpr auto kLongRetryWait = 5s;
constexpr auto kHealthyAfter = 5s;
constexpr auto kDeviceCheck = 1s;
constexpr auto kMicRetry = 2s;
constexpr auto kMicSilence = 5s;
constexpr auto kKeepAlive = 2s;

class DeviceThread {
public:
    explicit DeviceThread(LoopParams params)
        : p_(std::move(params)), gate_(*p_.gate), clock_(*p_.clock), layer_(*p_.layer) {
        Instant start = clock_.now();
        next_device_check_ = start;
        next_mic_retry_ = start + kMicRetry;
        seen_version_ = settings::DEVICE_VERSION.load();
        seen_poll_ = gate_.poll_count.load();
        poll_changed_at_ = start;
    }

    void run() {
        while (!gate_.stopped.load() && pass()) {
        }
        // Set here too because an expired keep-alive leaves the loop without it. The devices go
        // next, which ends their callbacks before the chain is destroyed.
        gate_.stopped.store(true);
        devices_.reset();
        chain_.reset();
        p_.failure = nullptr;
    }

private:
    // One pass; false to leave the loop.
    bool pass();
    bool keep_alive(Instant now);
    bool preferences_changed(Instant now);
    bool open_devices(uint64_t epoch, Instant now);
    void watch_microphone(Instant now);
    void resync();
    void render_reference();
    void capture();
    void send_captured(Frame& frame);
    void playback();
    void drop_devices() {
        devices_.reset();
    }
    void reopen_all() {
        gate_.epoch.fetch_add(1);
        drop_devices();
    }
    void set_level(float db) {
        gate_.mic_level_db.store(db);
        if (!p_.mic_test) MIC_LEVEL.store(db);
    }
    void fresh_chain() { chain_.emplace(); }

    LoopParams p_;
    Gate& gate_;
    LoopClock& clock_;
    DeviceLayer& layer_;
    std::optional<Devices> devices_;
    std::optional<mic::MicChain> chain_{std::in_place};
    uint8_t attempts_ = 0;
    bool ever_opened_ = false;
    std::optional<Instant> opened_at_;
    std::optional<std::string> open_error_;
    Instant next_device_check_;
    Instant next_mic_retry_;
    uint64_t seen_version_ = 0;
    uint64_t seen_poll_ = 0;
    Instant poll_changed_at_;
};

// Ends a microphone test whose poll count has stood still for 2 s; calls are not subject to this.
bool DeviceThread::keep_alive(Instant now) {
    if (!p_.mic_test) return true;
    uint64_t polls = gate_.poll_count.load();
    if (polls != seen_poll_) {
        seen_poll_ = polls;
        poll_changed_at_ = now;
        return true;
    }
    return now - poll_changed_at_ < kKeepAlive;
}

// True when the devices were dropped and the next pass starts at once.
bool DeviceThread::preferences_changed(Instant now) {
    uint64_t version = settings::DEVICE_VERSION.load();
    if (version == seen_version_) return false;
    // Stored from the value read before the preferences are fetched, so a later version bump
    // causes another look in the next pass.
    seen_version_ = version;
    auto [input, output] = settings::preferred_devices();
    if (!devices_) return false;
    if (output != devices_->preferred_output) {
        reopen_all();
        return true;
    }
    if (input != devices_->preferred_input) {
        // A new input replaces only the microphone and leaves the speaker running. The retry time
        // is set to now so that watch_microphone can reopen it in this same pass.
        devices_->preferred_input = input;
        devices_->release_microphone();
        next_mic_retry_ = now;
    }
    return false;
}

// False when the pass ends here (waited, or the loop must end: see `give_up_`).
bool DeviceThread::open_devices(uint64_t epoch, Instant now) {
    auto opened = Devices::open(layer_, p_.gate, epoch, now);
    if (!opened) {
        // A failure after the epoch moved or the media went down is neither logged nor counted as
        // an attempt.
        if (gate_.epoch.load() != epoch || !gate_.media_up.load()) return false;
        if (open_error_ != opened.error())
            audio_log().warn("voice audio: could not open audio devices: {}; retrying", opened.error());
        open_error_ = opened.error();
        // Once devices have opened, or when told to wait, the loop retries every 5 s without end.
        // Otherwise, counting from zero, 24 failures each wait 250 ms, about 6 s in total, and the
        // 25th reports the error and stops the gate.
        if (ever_opened_ || p_.wait_for_devices) {
            if (!ever_opened_) NO_AUDIO_DEVICE.store(true);
            attempts_ = 0;
            clock_.sleep(kLongRetryWait);
        } else if (attempts_ >= kOpenRetries) {
            if (p_.failure) p_.failure(opened.error());
            gate_.stopped.store(true);
        } else {
            ++attempts_;
            clock_.sleep(kRetryWait);
        }
        return false;
    }
    // Opening takes time, so the gate is checked again. Returning here destroys the local set and
    // with it the new streams.
    if (gate_.epoch.load() != epoch || !gate_.media_up.load() || gate_.stopped.load()) return false;
    gate_.ready_epoch.store(epoch);
    // Looked at once more after the epoch is published, which catches a stop, an epoch change or a
    // speaker failure that happened meanwhile.
    if (!gate_.media_up.load() || gate_.stopped.load() || gate_.speaker_failed_epoch.load() == gate_.epoch.load() ||
        gate_.ready_epoch.load() != gate_.epoch.load())
        return false;
    devices_ = std::move(*opened);
    if (p_.wait_for_devices) NO_AUDIO_DEVICE.store(false);
    fresh_chain();
    if (open_error_) audio_log().info("voice audio: audio devices recovered");
    gate_.mic_resync.store(true);
    opened_at_ = now;
    ever_opened_ = true;
    open_error_.reset();
    return true;
}

void DeviceThread::watch_microphone(Instant now) {
    Devices& d = *devices_;
    uint64_t activity = gate_.mic_activity.load();
    if (activity != d.seen_mic_activity) {
        d.seen_mic_activity = activity;
        d.last_mic_activity = now;
    }
    if (d.microphone && now - d.last_mic_activity >= kMicSilence) {
        audio_log().warn("voice audio: microphone delivered no audio for 5 s");
        // Marking the epoch as failed sends silence down the same path as a stream error, in the
        // next block.
        raise_to(gate_.mic_failed_epoch, d.epoch);
    }
    if (d.microphone && gate_.mic_failed_epoch.load() == d.epoch) {
        audio_log().warn("voice audio: microphone stream lost; reopening it every 2 s");
        d.release_microphone();
        next_mic_retry_ = now + kMicRetry;
    }
    if (!d.microphone && now >= next_mic_retry_) {
        next_mic_retry_ = now + kMicRetry;
        // The new microphone gets a new chain, so nothing the old chain had adapted to carries
        // over.
        if (d.reopen_microphone(layer_, p_.gate, d.epoch, now)) fresh_chain();
    }
}

void DeviceThread::resync() {
    if (!gate_.mic_resync.exchange(false)) return;
    Devices& d = *devices_;
    d.voice_gate.reset();
    Frame scratch;
    for (size_t i = 0; i < kBatch; ++i) {
        bool any = d.capture->pop(scratch);
        // The pop stands left of the || so that it runs even when the capture ring gave a frame;
        // both rings are emptied side by side, up to 16 frames each.
        any = d.reference->pop(scratch) || any;
        if (!any) break;
    }
}

void DeviceThread::render_reference() {
    Devices& d = *devices_;
    bool capturing = d.microphone && gate_.capture_live();
    if (!d.microphone || (!p_.mic_test && !gate_.capture_live())) set_level(-100.0f);
    Frame frame;
    // Frames are popped even when not capturing, so that old reference audio does not wait in the
    // ring for the next live capture.
    for (size_t i = 0; i < kBatch && d.reference->pop(frame); ++i)
        if (capturing) mic::process_render(*chain_, frame);
}

void DeviceThread::capture() {
    Devices& d = *devices_;
    float volume = settings::OUTPUT_VOLUME.load();
    Frame frame;
    for (size_t i = 0; i < kBatch && d.capture->pop(frame); ++i) {
        if (!gate_.capture_live()) {
            // The frame is dropped, and the held and preroll marks go with it so that audio from
            // before the pause is not sent afterwards.
            d.voice_gate.held = d.voice_gate.preroll = false;
            continue;
        }
        float gain_db = mic::process_capture(*chain_, frame);
        if (!p_.mic_test && settings::LISTEN_TO_MIC.load()) {
            Frame copy = frame;
            scale(copy, volume);
            d.monitor->push(copy);
        }
        // The chain's gain is taken out again: a frame at −20 dB with 12 dB of gain shows as −32
        // dB.
        float level = std::max(frame_level_db(frame) - gain_db, -100.0f);
        set_level(level);
        int16_t base = settings::SENSITIVITY.load();
        uint8_t mode = p_.mic_test ? 0 : settings::TRANSMIT_MODE.load();
        if (mode == 1) base = 32767;
        if (mode == 2) base = VoiceGate::kAlwaysOpen;
        // The frame already carries the gain, so the threshold moves with it: a sensitivity of −50
        // and a gain of 12 dB give −38.
        int16_t threshold = settings::round_saturated(static_cast<double>(base) + settings::round_saturated(gain_db));
        // A fresh gate starts open and lets one fading frame through; push-to-talk
        // not pressed sends nothing at all.
        if (!d.voice_gate.process(frame, true, threshold) || mode == 1) continue;
        // The kept frame is older than the current one and must go out first; clearing the mark
        // sends it once.
        if (d.voice_gate.preroll) {
            d.voice_gate.preroll = false;
            send_captured(d.voice_gate.preroll_frame);
        }
        send_captured(frame);
    }
}

// In a call the frame goes to the session, and a missing or full channel counts it as dropped. In
// a microphone test it goes back to the speaker at the output volume.
void DeviceThread::send_captured(Frame& frame) {
    if (!p_.mic_test) {
        if (!p_.capture || !p_.capture->push(frame)) health::bump(health::MIC_FRAMES_DROPPED);
        return;
    }
    scale(frame, settings::OUTPUT_VOLUME.load());
    devices_->playback->push(frame);
}

void DeviceThread::playback() {
    if (!p_.playback) return;
    Devices& d = *devices_;
    float volume = settings::OUTPUT_VOLUME.load();
    Frame frame;
    for (size_t i = 0; i < kBatch && p_.playback->pop(frame); ++i) {
        if (!gate_.playback_live()) continue;
        scale(frame, volume);
        if (!d.playback->push(frame)) health::bump(health::PLAYBACK_FRAMES_DROPPED);
    }
}

bool DeviceThread::pass() {
    Instant now = clock_.now();
    if (!keep_alive(now)) return false;
    uint64_t epoch = gate_.epoch.load();
    if (preferences_changed(now)) return true;
    if (devices_ && opened_at_ && now - *opened_at_ >= kHealthyAfter) attempts_ = 0;
    if (devices_) {
        // Devices of an older epoch are dropped here and can be opened anew further down in the
        // same pass.
        if (devices_->epoch != gate_.epoch.load()) {
            drop_devices();
        } else if (now >= next_device_check_) {
            next_device_check_ = now + kDeviceCheck;
            if (devices_->device_changed(layer_)) {
                audio_log().info("voice audio: the device to use changed; reopening audio devices");
                reopen_all();
                return true;
            }
        }
    }
    if (!gate_.media_up.load()) {
        // Session audio is thrown away while the media is down, so it does not pile up and play
        // late.
        if (p_.playback) drain(*p_.playback, kBatch);
        clock_.sleep(10ms);
        return true;
    }
    if (gate_.speaker_failed_epoch.load() == epoch && gate_.epoch.load() == epoch) {
        ++attempts_;
        audio_log().warn("voice audio: speaker stream failed; reopening (attempt {})", attempts_);
        // Raising the epoch also makes the failure mark stale; otherwise the next pass would see
        // the same failure again.
        reopen_all();
        if (attempts_ < kOpenRetries) {
            clock_.sleep(kRetryWait);
        } else {
            attempts_ = 0;
            clock_.sleep(kLongRetryWait);
        }
        return true;
    }
    if (!devices_ && !open_devices(epoch, now)) return !gate_.stopped.load();
    watch_microphone(now);
    resync();
    render_reference();
    capture();
    playback();
    clock_.sleep(5ms);
    return true;
}

}  // namespace

void device_loop(LoopParams params) {
    // Read before params is moved from.
    const bool waits = params.wait_for_devices;
    DeviceThread(std::move(params)).run();
    if (waits) NO_AUDIO_DEVICE.store(false);
}

}  // namespace voice::audio
