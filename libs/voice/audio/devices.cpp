/*
 * Picks devices and formats, builds the streams with their rings and callbacks, and gathers them
 * in a Devices set for the device loop. Opening goes from the preferred device to the default one;
 * a speaker is required, while a missing microphone leaves a listen-only set that the loop tries
 * to complete later. A stream's callback state and the set share the rings, and its error callback
 * marks the epoch it was built for in the gate. The last function lists usable devices for the
 * settings.
 */
#include "voice/audio/devices.hpp"
#include "voice/audio/audio_log.hpp"

#include <algorithm>

#include "util/log.hpp"
#include "voice/audio/callbacks.hpp"
#include "voice/audio/settings.hpp"

namespace voice::audio {
namespace {

constexpr size_t kCaptureFrames = 16;
constexpr size_t kPlaybackFrames = 16;
constexpr size_t kMonitorFrames = 3;
constexpr size_t kReferenceFrames = 16;
constexpr size_t kMaxRanges = 64;
constexpr size_t kMaxListed = 128;
constexpr std::string_view kPrefix = "pulse:";

std::string display_name(const DeviceInfo& device) {
    return device.description.empty() ? "unnamed device" : device.description;
}

// Rejects values outside the four formats, for which for_format would return an empty callback.
bool format_known(SampleFormat format) {
    switch (format) {
        case SampleFormat::I16:
        case SampleFormat::I32:
        case SampleFormat::U16:
        case SampleFormat::F32:
            return true;
    }
    return false;
}

// Looks for a range that includes kSampleRate and has 1 to 8 channels in a known format, and takes
// the one with the fewest channels; on a tie the earlier range stays. With stereo listed before
// mono, mono wins. When none fits, the device's default format is used at its own rate, within
// 8000 to 192000 Hz, and the stream's callback state is given that rate to convert from or to.
std::expected<StreamConfig, std::string> choose_config(DeviceLayer& layer, const DeviceInfo& device, Direction dir) {
    bool out = dir == Direction::Output;
    auto ranges = layer.supported(device, dir);
    if (!ranges) return std::unexpected(out ? "Speaker formats are unavailable" : "Microphone formats are unavailable");
    std::optional<ConfigRange> best;
    size_t count = std::min(ranges->size(), kMaxRanges);
    for (size_t i = 0; i < count; ++i) {
        const auto& r = (*ranges)[i];
        if (r.channels < 1 || r.channels > 8 || !format_known(r.format)) continue;
        // The rate must lie inside the range, bounds included.
        if (r.min_rate > kSampleRate || r.max_rate < kSampleRate) continue;
        if (!best || r.channels < best->channels) best = r;
    }
    if (best) return StreamConfig{best->channels, kSampleRate, best->format};
    auto fallback = layer.default_config(device, dir);
    if (!fallback) return std::unexpected("Default audio format is unavailable");
    if (fallback->rate < 8000 || fallback->rate > 192000 || fallback->channels < 1 || fallback->channels > 8 ||
        !format_known(fallback->format))
        return std::unexpected("Audio device format is unsupported; choose another device");
    return *fallback;
}

std::string speaker_build_text(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::DeviceBusy:
            return "Could not open speaker device: device is busy; close other audio apps and retry";
        case ErrorKind::DeviceNotAvailable:
        case ErrorKind::StreamInvalidated:
            return "Could not open speaker device: device disconnected or changed";
        case ErrorKind::PermissionDenied:
            return "Could not open speaker device: system denied audio access";
        case ErrorKind::UnsupportedConfig:
            return "Could not open speaker device: audio format is unsupported; check system sound settings";
        default:
            return "Could not open speaker device: audio driver failed; check system sound settings";
    }
}

bool ignored(ErrorKind kind) {
    return kind == ErrorKind::Rerouted || kind == ErrorKind::RealtimeRefused || kind == ErrorKind::Xrun;
}

ErrorCallback stream_error(std::shared_ptr<Gate> gate, uint64_t epoch, bool microphone) {
    // The epoch is fixed when the stream is built, so a late error from a replaced stream marks
    // its own old epoch and not the current one. The callback holds a share of the gate, which
    // therefore lives as long as the callback does.
    return [gate = std::move(gate), epoch, microphone](const LayerError& error) {
        if (ignored(error.kind)) return;
        auto& failed = microphone ? gate->mic_failed_epoch : gate->speaker_failed_epoch;
        // Logs only when raise_to reports true, which keeps a stream that repeats its error from
        // filling the log.
        if (raise_to(failed, epoch))
            audio_log().warn("voice audio: {} error: {}", microphone ? "microphone" : "speaker", error.text);
    };
}

template <typename T>
DataCallback capture_data(std::shared_ptr<CaptureState> state) {
    // The cast relies on T matching the format the stream was built with; for_format and the
    // config passed to build() take it from the same value. The count is in samples, not in groups
    // of channels.
    return [state = std::move(state)](void* samples, size_t count) {
        capture_callback<T>(*state, std::span<const T>(static_cast<const T*>(samples), count));
    };
}

template <typename T>
DataCallback playback_data(std::shared_ptr<PlaybackState> state) {
    return [state = std::move(state)](void* samples, size_t count) {
        playback_callback<T>(*state, std::span<T>(static_cast<T*>(samples), count));
    };
}

// Turns the format known at run time into the template argument of a callback. Make is a class
// template because a function template cannot be passed as a template argument, hence the two
// small structs below.
template <template <typename> class Make, typename State>
DataCallback for_format(SampleFormat format, std::shared_ptr<State> state) {
    switch (format) {
        case SampleFormat::I16:
            return Make<int16_t>{}(std::move(state));
        case SampleFormat::I32:
            return Make<int32_t>{}(std::move(state));
        case SampleFormat::U16:
            return Make<uint16_t>{}(std::move(state));
        case SampleFormat::F32:
            return Make<float>{}(std::move(state));
    }
    return {};
}

template <typename T>
struct MakeCapture {
    DataCallback operator()(std::shared_ptr<CaptureState> s) { return capture_data<T>(std::move(s)); }
};
template <typename T>
struct MakePlayback {
    DataCallback operator()(std::shared_ptr<PlaybackState> s) { return playback_data<T>(std::move(s)); }
};

struct Speaker {
    std::unique_ptr<Stream> stream;
    FrameRingPtr playback, monitor, reference;
    std::optional<std::string> id;
};

// Builds the stream but does not start it; Devices::open does that once the microphone has been
// dealt with. The rings are made first because the playback state and the returned Speaker both
// hold them.
std::expected<Speaker, std::string> build_speaker(DeviceLayer& layer, const DeviceInfo& device,
                                                  const std::shared_ptr<Gate>& gate, uint64_t epoch) {
    auto config = choose_config(layer, device, Direction::Output);
    if (!config) return std::unexpected(config.error());
    Speaker speaker{nullptr, make_ring(kPlaybackFrames), make_ring(kMonitorFrames), make_ring(kReferenceFrames),
                    device_id_text(device)};
    auto state = std::make_shared<PlaybackState>(
        gate, config->channels, SpeakerSource({speaker.playback, speaker.monitor, speaker.reference}, config->rate));
    auto stream = layer.build(device, Direction::Output, *config, for_format<MakePlayback>(config->format, state),
                              stream_error(gate, epoch, false));
    if (!stream) return std::unexpected(speaker_build_text(stream.error().kind));
    audio_log().info("voice audio: speaker opened: {} ({} Hz, {} ch)", display_name(device), config->rate,
                   config->channels);
    speaker.stream = std::move(*stream);
    return speaker;
}

struct Microphone {
    std::unique_ptr<Stream> stream;
    FrameRingPtr capture;
    std::optional<std::string> id;
};

// Unlike the speaker, the microphone is started here, so one that builds but will not start counts
// as failed and open_microphone can move on to the default.
std::expected<Microphone, std::string> build_microphone(DeviceLayer& layer, const DeviceInfo& device,
                                                        const std::shared_ptr<Gate>& gate, uint64_t epoch) {
    auto config = choose_config(layer, device, Direction::Input);
    if (!config) return std::unexpected(config.error());
    Microphone mic{nullptr, make_ring(kCaptureFrames), device_id_text(device)};
    auto state = std::make_shared<CaptureState>(gate, config->channels, config->rate, mic.capture);
    auto stream = layer.build(device, Direction::Input, *config, for_format<MakeCapture>(config->format, state),
                              stream_error(gate, epoch, true));
    if (!stream) return std::unexpected("Could not open microphone; check device and microphone permission");
    // Returning destroys the stream that would not start.
    if (!(*stream)->start()) return std::unexpected("Could not start microphone; check system microphone permission");
    audio_log().info("voice audio: microphone opened: {} ({} Hz, {} ch)", display_name(device), config->rate,
                   config->channels);
    mic.stream = std::move(*stream);
    return mic;
}

// Preferred input first (forgotten when it fails), else the default microphone.
std::expected<Microphone, std::string> open_microphone(DeviceLayer& layer, std::optional<std::string>& preferred,
                                                       const std::shared_ptr<Gate>& gate, uint64_t epoch) {
    if (preferred) {
        if (auto device = find_device(layer, *preferred, Direction::Input)) {
            if (auto mic = build_microphone(layer, *device, gate, epoch)) return mic;
            // Forgotten only when the device was found but failed to open. From then on
            // direction_changed compares with the default alone and does not keep asking for the
            // failed device. A preferred device that is merely absent stays preferred, and is
            // noticed when it is listed again.
            preferred.reset();
        }
    }
    auto fallback = layer.default_device(Direction::Input);
    if (!fallback) return std::unexpected("No default microphone is available");
    return build_microphone(layer, *fallback, gate, epoch);
}

std::expected<Speaker, std::string> open_speaker(DeviceLayer& layer, const std::optional<std::string>& preferred,
                                                 const std::shared_ptr<Gate>& gate, uint64_t epoch) {
    if (preferred) {
        if (auto device = find_device(layer, *preferred, Direction::Output)) {
            if (auto speaker = build_speaker(layer, *device, gate, epoch)) return speaker;
        }
    }
    // Reached with no preference, with a preferred device that is not found, or after its build
    // failed; in that last case its error text is dropped and the caller sees the result for the
    // default device.
    auto fallback = layer.default_device(Direction::Output);
    if (!fallback) return std::unexpected("No default audio output device is available");
    return build_speaker(layer, *fallback, gate, epoch);
}

// True while the gate still stands at this epoch with the media up and no stop requested.
bool gate_current(const Gate& gate, uint64_t epoch) {
    return !gate.stopped.load() && gate.media_up.load() && gate.epoch.load() == epoch;
}

// The device to use in one direction differs from `open_id`.
bool direction_changed(DeviceLayer& layer, const std::string& open_id, const std::optional<std::string>& preferred,
                       Direction dir) {
    if (preferred) {
        // The preferred device is already open, so the default does not matter.
        if (*preferred == open_id) return false;
        // Another device is open and the preferred one can be used now. If it cannot be found, the
        // open device is measured against the default instead.
        if (find_device(layer, *preferred, dir)) return true;
    }
    auto fallback = layer.default_device(dir);
    // Without a default there is nothing to move to, so the open device is kept.
    if (!fallback) return false;
    return device_id_text(*fallback) != open_id;
}

}  // namespace

std::string device_id_text(const DeviceInfo& device) { return std::string(kPrefix) + device.name; }

std::optional<DeviceInfo> find_device(DeviceLayer& layer, std::string_view id, Direction direction) {
    // An id such as "pulse:abc" looks for the device named "abc"; without the prefix the layer is
    // not asked at all.
    if (!id.starts_with(kPrefix)) return std::nullopt;
    std::string_view name = id.substr(kPrefix.size());
    auto list = layer.devices(direction);
    if (!list) return std::nullopt;
    for (auto& device : *list) {
        if (device.name != name) continue;
        auto ranges = layer.supported(device, direction);
        // A listed device without a supported range counts as not found, so callers fall back to
        // the default.
        if (!ranges || ranges->empty()) return std::nullopt;
        return device;
    }
    return std::nullopt;
}

std::expected<Devices, std::string> Devices::open(DeviceLayer& layer, const std::shared_ptr<Gate>& gate,
                                                  uint64_t epoch, Instant now) {
    // Checked before the work starts and again before the speaker starts, since the call can end
    // or move to another epoch while devices open. An early return releases the streams built so
    // far.
    if (!gate_current(*gate, epoch)) return std::unexpected("Call changed before audio devices could open");
    auto [preferred_input, preferred_output] = settings::preferred_devices();
    auto speaker = open_speaker(layer, preferred_output, gate, epoch);
    if (!speaker) return std::unexpected(speaker.error());

    Devices set;
    set.epoch = epoch;
    set.preferred_output = preferred_output;
    set.preferred_input = preferred_input;
    // The set's own copy of the preference is passed by reference, so a preferred input that fails
    // is forgotten for this set, while the stored setting is not touched.
    auto mic = open_microphone(layer, set.preferred_input, gate, epoch);
    if (mic) {
        set.microphone = std::move(mic->stream);
        set.capture = std::move(mic->capture);
        set.input_id = std::move(mic->id);
    } else {
        audio_log().warn("voice audio: microphone unavailable ({}); listen-only, retrying every 2 s", mic.error());
        raise_to(gate->mic_failed_epoch, epoch);
        // An empty ring stands in for the microphone's, because the loop pops from capture without
        // checking for null.
        set.capture = make_ring(kCaptureFrames);
        set.last_mic_error = mic.error();
    }
    if (!gate_current(*gate, epoch)) return std::unexpected("Call ended before audio devices were ready");
    if (!speaker->stream->start()) return std::unexpected("Could not start speaker playback");
    set.output_id = std::move(speaker->id);
    set.speaker = std::move(speaker->stream);
    set.playback = std::move(speaker->playback);
    set.monitor = std::move(speaker->monitor);
    set.reference = std::move(speaker->reference);
    // The silence watch counts from now, so a microphone that has just opened gets its full 5 s to
    // deliver audio.
    set.last_mic_activity = now;
    set.seen_mic_activity = gate->mic_activity.load();
    return set;
}

// A released microphone has no id and is not compared here; the loop's retry timer looks after it.
bool Devices::device_changed(DeviceLayer& layer) const {
    if (output_id && direction_changed(layer, *output_id, preferred_output, Direction::Output)) return true;
    if (microphone && input_id) return direction_changed(layer, *input_id, preferred_input, Direction::Input);
    return false;
}

// The capture ring stays, as the loop goes on popping from it. Dropping the id keeps
// device_changed from judging a microphone that is no longer open.
void Devices::release_microphone() {
    microphone.reset();
    input_id.reset();
}

bool Devices::reopen_microphone(DeviceLayer& layer, const std::shared_ptr<Gate>& gate, uint64_t for_epoch,
                                Instant now) {
    // Cleared before the new stream exists. Left in place, the old mark would make the loop
    // release the new microphone in its next pass; cleared later, it could wipe out an error the
    // new stream had already reported.
    gate->mic_failed_epoch.store(0);
    auto mic = open_microphone(layer, preferred_input, gate, for_epoch);
    if (!mic) {
        // The loop retries every 2 s, so the reason is logged only when it differs from the last
        // one.
        if (last_mic_error != mic.error()) {
            last_mic_error = mic.error();
            audio_log().warn("voice audio: microphone still unavailable: {}", mic.error());
        }
        raise_to(gate->mic_failed_epoch, for_epoch);
        return false;
    }
    microphone = std::move(mic->stream);
    // The ring is replaced together with the stream, since the new callback writes to the new
    // ring.
    capture = std::move(mic->capture);
    input_id = std::move(mic->id);
    seen_mic_activity = gate->mic_activity.load();
    last_mic_activity = now;
    last_mic_error.reset();
    // The reference ring may still hold frames from before the switch; the resync drops them so
    // that both rings start level.
    gate->mic_resync.store(true);
    return true;
}

}  // namespace voice::audio

namespace voice::settings {

// Lists the devices that have a name, a description and at least one supported range. A direction
// that cannot be listed is left out and the other is still returned.
DeviceList audio_devices(audio::DeviceLayer& layer) {
    using audio::Direction;
    DeviceList list;
    if (auto d = layer.default_device(Direction::Input); d && !d->description.empty())
        list.default_input_name = d->description;
    if (auto d = layer.default_device(Direction::Output); d && !d->description.empty())
        list.default_output_name = d->description;
    size_t seen = 0;
    for (Direction dir : {Direction::Input, Direction::Output}) {
        auto devices = layer.devices(dir);
        if (!devices) continue;
        auto& target = dir == Direction::Input ? list.inputs : list.outputs;
        for (const auto& device : *devices) {
            // The count runs across both directions and includes skipped devices: after 100 inputs
            // only the first 28 outputs are looked at.
            if (seen++ >= 128) break;  // the first 128 devices only
            if (device.name.empty() || device.description.empty()) continue;
            auto ranges = layer.supported(device, dir);
            if (!ranges || ranges->empty()) continue;
            target.push_back({audio::device_id_text(device), device.description});
        }
    }
    return list;
}

}  // namespace voice::settings
