#pragma once
// What the call hosts need of the call interface: the contents they show
// (drawn by the call interface, which plugs them in here) and the operations
// their actions call. A host whose content is not plugged in draws nothing,
// keeps its state and still closes on Escape; an operation not plugged in
// does nothing.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/call_state.hpp"
#include "hosts/device_choices.hpp"
#include "hosts/voice_menu_host.hpp"
#include "style/theme.hpp"

namespace kestrava::hosts {

// The share picker's body inside the host's window.
}  // namespace kestrava::hosts

namespace kestrava::golive {

// The pending start of a stream: the chosen source with the quality and
// sound of the frame in which "Re Vizo" was clicked.
struct StartRequest {
    hosts::StreamSource source{};
    std::uint32_t resolution = 720;
    std::uint32_t frame_rate = 30;
    bool share_audio = false;
};

}  // namespace kestrava::golive

namespace kestrava::hosts {

struct PickerView {
    const style::Theme& theme;
    bool close = false;  // Escape this frame; the body may set it (its cancel)
    SharePicker& picker;
    ShareSettings& settings;
    std::uint8_t premium_type = 0;        // the own account's
    std::uint8_t guild_premium_tier = 0;  // the call's server's; 0 in a private call
};
struct PickerChoice {
    std::optional<std::string> notice{};
    std::optional<golive::StartRequest> start{};
};

// What a streamer is doing: "Playing" and a game, with its picture and start.
struct StreamActivity {
    std::string name{};
    std::optional<std::string> icon_url{};
    std::string verb{};                       // translated
    std::optional<std::uint64_t> started_at{};  // Unix milliseconds
    std::string line() const { return verb + " " + name; }
};

// The stream card over a streaming participant.
struct StreamCardView {
    const style::Theme& theme;
    HoverRect row{};
    std::uint64_t user = 0;
    bool watched = false;
    std::optional<std::string> preview_url{};
    std::optional<StreamActivity> activity{};
};
struct StreamCardResult {
    HoverRect rect{};
    bool watch = false;
    std::optional<std::chrono::milliseconds> repaint_after{};
};

// A full-screen view over the whole window ("Esc to exit full screen").
struct FullscreenView {
    const style::Theme& theme;
    std::optional<ondrel::TextureId> texture{};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t user = 0;
};
struct FullscreenResult {
    bool exit = false;
    std::optional<HoverPointer> secondary_click{};
};

// The camera preview dialog ("Camera Preview").
struct CameraPreviewView {
    const style::Theme& theme;
    std::optional<ondrel::TextureId> texture{};  // none: "Starting your camera…"
    std::optional<std::string> camera_name{};
    std::uint32_t width = 0, height = 0;  // the picture's size
    std::optional<std::string> error{};   // why the camera did not start
};
// The local camera's preview feed as the dialog shows it.
struct CameraTestPicture {
    std::optional<ondrel::TextureId> texture{};
    std::uint32_t width = 0, height = 0;
    std::optional<std::string> error{};
};
struct CameraPreviewButtons {
    bool confirm = false;
    bool cancel = false;
};

// What a voice menu shows besides its state.
struct VoiceMenuView {
    const style::Theme& theme;
    const VoiceMenuState& state;
    const VoicePrefs& prefs;
    float input_level = -100.0f;  // dB
    bool meter_shown = false;     // in a connected call
    std::string input_label{};
    std::string output_label{};
    std::vector<DeviceChoice> input_choices{};
    std::vector<DeviceChoice> output_choices{};
    bool devices_listed = false;  // the first listing has finished
    bool deafened = false;
    bool can_invite = false;
    // The participant menu.
    float user_volume = 100.0f;
    bool locally_muted = false;
    bool is_self = false;
    bool server_muted = false;
    bool server_deafened = false;
    bool can_mute_members = false;
    bool can_deafen_members = false;
    bool can_move_members = false;
    bool streaming = false;       // the participant streams
    bool stream_watched = false;  // and this user watches it
    // The stream menu.
    float stream_volume = 100.0f;
    bool stream_fullscreen = false;
    // The notification menu.
    bool channel_muted = false;
    std::uint8_t notification_level = 3;
};
struct VoiceMenuBody {
    std::vector<VoiceMenuAction> actions{};
    std::uint8_t open_list = 0;  // the unfolded sub-list, kept in the state
    float open_list_y = 0;
    float widest_label = 0;  // of the unfolded list's rows
    // Draws the unfolded list inside the host's pop-up, adding what its rows ask for.
    std::function<void(std::vector<VoiceMenuAction>&)> list_rows;
};

struct CallInterface {
    // Contents.
    std::function<PickerChoice(PickerView&)> share_picker;
    std::function<StreamCardResult(const StreamCardView&)> stream_card;
    std::function<FullscreenResult(const FullscreenView&)> stream_fullscreen;
    std::function<FullscreenResult(const FullscreenView&)> camera_fullscreen;
    std::function<CameraPreviewButtons(const CameraPreviewView&)> camera_preview;
    std::function<VoiceMenuBody(const VoiceMenuView&)> voice_menu;
    // The width that menu's rows need; the menu grows to it from its usual width.
    std::function<float(const VoiceMenuView&)> voice_menu_width;
    // A camera's newest picture: the own camera's preview, or a participant's.
    std::function<std::optional<ondrel::TextureId>(std::uint64_t user, bool own)> camera_texture;
    // The preview image address of a stream key, and a user's activity line.
    std::function<std::optional<std::string>(const std::string& stream_key)> stream_preview;
    std::function<std::optional<StreamActivity>(std::uint64_t user)> activity_label;
    // The local camera's preview feed: started or reused, its newest picture; and stopped.
    std::function<CameraTestPicture()> camera_test_preview;
    std::function<void()> stop_camera_preview;
    // Uploads every watched stream's newest decoded picture into its texture.
    std::function<void()> upload_stream_frames;

    // Operations.
    std::function<void(std::uint64_t user, std::uint64_t channel)> watch_stream_in_channel;
    std::function<void()> toggle_deafen;
    std::function<void()> leave_voice;
    // Asks for a frame from any thread.
    std::function<void()> wake;
    // Lists the machine's audio devices for the device menus (on a thread of its own).
    ListAudioDevices list_audio_devices;
    std::function<float()> input_level;     // the live input level, dB
    std::function<void(std::uint64_t channel)> invite_to_channel;
    // Opens the soundboard pop-up above the button's rectangle.
    std::function<void(float left, float top, float right, float bottom)> open_soundboard;
    std::function<void(std::uint8_t page)> open_settings_page;
    // The voice engine takes the preferences; saving applies them and writes voice.json.
    std::function<void(const VoicePrefs&)> apply_voice_prefs;
    std::function<void(const VoicePrefs&)> save_voice_prefs = [](const VoicePrefs& prefs) {
        VoicePrefs::save(prefs, [](const VoicePrefs&) {});
    };
};

}  // namespace kestrava::hosts
