#pragma once
// The device-local preferences (prefs.json): display, accessibility, sounds,
// streamer mode, typing effects, experiments and per-forum view options.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/json/object.hpp>

namespace kestrava {

struct Experiments {
    bool spam_warnings = true;
    bool request_log = false;
    bool spotify_player = false;
    bool emoji_sync = false;
    bool macos_cameras = false;

    static std::expected<Experiments, std::string> deserialize(std::string_view text);
    boost::json::object to_json_value() const;
    bool operator==(const Experiments&) const = default;
};

// Per-forum view options; none = not chosen on this device.
struct ForumView {
    std::optional<bool> by_creation;
    std::optional<bool> gallery;
    std::optional<bool> match_all;

    static std::expected<ForumView, std::string> deserialize(std::string_view text);
    boost::json::object to_json_value() const;
    bool operator==(const ForumView&) const = default;
};

using Rgb = std::array<uint8_t, 3>;

struct LocalPrefs {
    float zoom = 1.0f;
    bool reduced_motion = false;
    bool hour24 = true;
    float sidebar_width = 375.0f;
    uint8_t animate_stickers = 0;
    std::optional<std::string> theme_color;
    bool spellcheck = true;
    bool self_mute = false;
    bool self_deaf = false;
    bool share_kestrava = false;
    uint8_t skin_tone = 0;
    bool minimize_to_tray = true;
    std::optional<bool> windows_title_bar;
    std::string frame_checked;
    bool desktop_notifications = true;
    bool unread_badge = true;
    bool sound_message = true;
    bool sound_current_channel = false;
    bool sound_ring = true;
    bool sounds_off = false;
    std::vector<std::string> muted_cues;
    bool theme_follow_device = false;
    std::string theme_dark;
    bool sync_theme = true;
    bool send_button = false;
    bool streamer_mode = false;
    bool streamer_hide_personal = true;
    bool streamer_hide_invites = true;
    bool streamer_no_sounds = true;
    bool streamer_no_notifications = true;
    float chat_font_size = 16.0f;
    float group_spacing = 16.0f;
    bool underline_links = false;
    float saturation = 1.0f;
    uint8_t role_colors = 0;
    bool switch_icons = false;
    bool reduced_motion_sync = false;
    bool name_styles = true;
    bool open_animations = true;
    uint8_t typing_animation = 0;
    uint8_t typing_color_mode = 0;
    uint8_t typing_color_anim = 0;
    Rgb typing_color_a{88, 101, 242};
    Rgb typing_color_b{235, 69, 158};
    bool compact_chat = false;
    bool compact_avatars = false;
    bool profile_themes = true;
    bool saturation_custom = false;
    bool high_contrast = false;
    bool contrast_sync = false;
    int32_t tts_rate = 0;
    bool image_descriptions = true;
    bool legacy_chat_input = false;
    bool debug_logging = false;
    uint8_t ui_density = 1;
    uint32_t toast_seconds = 5;
    Experiments experiments;
    std::vector<std::string> trusted_domains;
    std::unordered_map<std::string, ForumView> forum_views;  // keyed by forum channel id
    std::vector<std::string> forum_setup_hidden;

    // Strict reading: any bad, out-of-range or repeated key rejects the whole text.
    static std::expected<LocalPrefs, std::string> deserialize(std::string_view text);
    // All 60 keys.
    boost::json::object to_json_value() const;

    // prefs.json in the data directory, or the defaults; records the baseline for save.
    static LocalPrefs load(const std::optional<std::filesystem::path>& data_dir);
    // Writes the keys changed since the last load or save over the file's
    // current content, so another copy's changes to other keys survive.
    static void save(const std::optional<std::filesystem::path>& data_dir, const LocalPrefs& prefs);
    // Copies the values the views read into the process-wide settings (prefs_globals.hpp).
    static void apply_globals(const LocalPrefs& prefs);
    // Reduced motion as it is in force: while it follows the computer, the
    // desktop's animation switch turned off, or `reduced_motion` itself while
    // the desktop's switch is not known.
    bool effective_reduced_motion() const;

    bool operator==(const LocalPrefs&) const = default;
};

}  // namespace kestrava
