/*
 * Sanitises a whole settings struct and publishes it field by field through atomics, so a reader
 * can briefly see new and old values mixed. The device ids are strings and sit behind a mutex
 * instead, with DEVICE_VERSION telling readers when to fetch them again.
 */
#include "voice/audio/settings.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace voice::settings {
namespace {

std::mutex& ids_mutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<std::string> g_input_id;
std::optional<std::string> g_output_id;

float clamped_or(float value, float low, float high, float fallback) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

int16_t round_saturated(double value) {
    if (std::isnan(value)) return 0;
    double rounded = std::round(value);  // half away from zero
    // Clamping comes before the cast, because casting an out-of-range double is undefined.
    return static_cast<int16_t>(std::clamp(rounded, -32768.0, 32767.0));
}

void set_audio_settings(const AudioSettings& s) {
    INPUT_VOLUME.store(clamped_or(s.input_volume, 0.0f, 1.0f, 1.0f));
    OUTPUT_VOLUME.store(clamped_or(s.output_volume, 0.0f, 2.0f, 1.0f));
    SENSITIVITY.store(std::isfinite(s.sensitivity) ? round_saturated(std::clamp(s.sensitivity, -80.0f, 0.0f)) : -55);
    VOICE_ISOLATION.store(s.voice_isolation);
    ECHO_CANCELLATION.store(s.echo_cancellation);
    AUTO_GAIN.store(s.automatic_gain_control);
    LISTEN_TO_MIC.store(s.listen_to_mic);

    std::lock_guard lock(ids_mutex());
    // Saving the same pair of ids again leaves the version alone, so it does not look like a
    // device change.
    if (g_input_id == s.input_device && g_output_id == s.output_device) return;
    g_input_id = s.input_device;
    g_output_id = s.output_device;
    DEVICE_VERSION.fetch_add(1);
}

std::pair<std::optional<std::string>, std::optional<std::string>> preferred_devices() {
    std::lock_guard lock(ids_mutex());
    return {g_input_id, g_output_id};
}

void set_push_to_talk_pressed(bool pressed) {
    uint8_t from = pressed ? 1 : 2;
    // The exchange needs the opposite state, so a repeated press finds 2 instead of 1 and changes
    // nothing.
    TRANSMIT_MODE.compare_exchange_strong(from, pressed ? 2 : 1);
}

}  // namespace voice::settings
