#pragma once
// The device-local voice and video preferences (voice.json).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kestrava {

struct VoicePrefs;
// Hands the preferences to the voice engine (devices, volumes, processing, push-to-talk key).
using ApplyVoicePrefs = std::function<void(const VoicePrefs&)>;

struct VoicePrefs {
    std::optional<std::string> input_device;
    std::optional<std::string> input_name;
    std::optional<std::string> output_device;
    std::optional<std::string> output_name;
    float input_volume = 100.0f;   // percent
    float output_volume = 100.0f;  // percent
    bool voice_isolation = true;
    bool automatic_gain_control = true;
    bool echo_cancellation = true;
    bool listen_to_mic = false;
    float input_sensitivity = -55.0f;  // dB
    bool sounds = true;
    std::unordered_map<uint64_t, float> user_volumes;    // percent, no entry = 100
    std::unordered_map<uint64_t, float> stream_volumes;  // percent, no entry = 100
    std::unordered_set<uint64_t> local_mutes;
    bool show_non_video = true;
    float soundboard_volume = 100.0f;
    std::unordered_map<uint64_t, uint32_t> sound_uses;
    bool push_to_talk = false;
    uint32_t ptt_key = 0;
    bool custom_profile = false;
    std::optional<std::string> camera_device;
    std::optional<std::string> camera_device_name;
    bool always_preview_video = false;
    bool video_hardware_acceleration = true;

    static constexpr size_t kFieldCount = 25;

    // voice.json in the data directory; none without one.
    static std::optional<std::filesystem::path> path();
    static std::expected<VoicePrefs, std::string> deserialize(std::string_view text);
    // The field index of a key, or kFieldCount for a key to skip.
    static size_t field_index(std::string_view key);
    // The file's preferences, or the defaults when it is missing or rejected.
    static VoicePrefs load(const std::optional<std::filesystem::path>& file);

    // Pretty JSON, keys in declaration order.
    std::string serialize() const;
    // Applies the preferences, then writes the whole file.
    static void save(const VoicePrefs& prefs, const ApplyVoicePrefs& apply,
                     const std::optional<std::filesystem::path>& file = path());

    // Playback factor of a user: 0 when muted locally, else its volume / 100.
    float user_volume(uint64_t user_id) const;
    // Replaces one device pair; saves only when the identifier changed.
    void set_device(bool input, std::optional<std::string> device, std::optional<std::string> name,
                    const ApplyVoicePrefs& apply, const std::optional<std::filesystem::path>& file = path());
    // "Reset Voice Settings": the defaults, keeping per-user volumes, mutes and sound counts.
    void reset_keeping_user_data();

    bool operator==(const VoicePrefs&) const = default;
};

}  // namespace kestrava
