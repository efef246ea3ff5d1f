#pragma once
// The host of the voice menus: where each kind stands, when it stays open,
// the sub-list of devices beside it, and what its actions change in the
// voice preferences and the watched streams.

#include <cstdint>
#include <optional>
#include <string>

#include <boost/json/value.hpp>

#include "hosts/call_state.hpp"
#include "persistence/voice_prefs.hpp"

namespace kestrava::hosts {

// The point the menu stands at and its pivot (0..1 of the menu's size).
struct MenuPlacement {
    float pivot_x = 0, pivot_y = 0;
    float x = 0, y = 0;
    bool operator==(const MenuPlacement&) const = default;
};
MenuPlacement voice_menu_placement(VoiceMenuKind kind, const HoverRect& anchor);

// Laid out here, off-screen, in the frame the menu is first shown (its size is unknown until then).
inline constexpr float kOffScreen = -100000.0f;

struct MenuStayInput {
    bool stream_watched = false;  // a watched stream belongs to the menu's target
    bool call_active = false;
    std::uint64_t control_bar_pass = 0;
    std::uint64_t pass = 0;
};
// Whether the menu is shown this frame; a menu that does not stay is closed.
bool voice_menu_stays(const VoiceMenuState& menu, const MenuStayInput& input);

// Whether the kind lists audio devices (refreshed while it is open).
bool lists_devices(VoiceMenuKind kind);
// Whether the kind shows the live input level.
bool shows_input_level(VoiceMenuKind kind);

// The input level the menu shows: -100 dB outside a connected call or while
// muted or deafened.
float shown_input_level(bool call_connected, bool muted, bool deafened, float live_db);

// The device sub-list: its width from the widest label, and its corner.
float device_list_width(float widest_label);
struct ListPlacement {
    float x = 0, y = 0;
    bool right_edge = false;  // x is the list's right edge; else its left edge
    bool operator==(const ListPlacement&) const = default;
};
ListPlacement device_list_placement(const HoverRect& menu, float row_y, float window_right);

struct MenuCloseInput {
    std::uint64_t pass = 0;
    bool escape = false;
    std::optional<HoverPointer> press{};  // a pointer button pressed this frame, where
    HoverRect menu{};
    std::optional<HoverRect> list{};
};
// Escape, or a press outside the menu, its sub-list and its anchor in a later frame than the opening one.
bool voice_menu_closes(const VoiceMenuState& state, const MenuCloseInput& input);

// A control asks for its menu (kind, targets, anchor and opening pass set):
// the same menu open already closes (the same kind; a participant's also the
// same user and channel, a stream's or a channel's the same target), else the
// asked one replaces whatever was open.
void toggle_voice_menu(std::optional<VoiceMenuState>& open, const VoiceMenuState& asked);
// The same for a menu a right-click's release asks for (the press, which came
// first, may have closed it already): the asked menu stays closed when this
// click's press (`press_time`) closed that same menu.
void toggle_voice_menu_on_release(std::optional<VoiceMenuState>& open, const std::optional<PressClosedMenu>& closed,
                                  const VoiceMenuState& asked, double press_time);

// What the menus report; the values each action uses are set.
struct VoiceMenuAction {
    enum class Kind : std::uint8_t {
        choose_device = 0,
        choose_profile = 1,
        custom_profile = 2,
        input_volume = 3,
        output_volume = 4,
        toggle_deafen = 5,
        listen_to_mic = 6,
        input_sensitivity = 7,
        voice_settings = 8,
        invite = 9,
        show_non_video = 10,
        user_volume = 11,
        stream_volume = 12,
        stream_fullscreen = 13,
        watch_stream = 14,
        stop_watching = 15,
        local_mute = 16,
        open_profile = 17,
        mention = 18,
        open_dm = 19,
        server_mute = 20,
        server_deafen = 21,
        disconnect = 22,
        copy_id = 23,
        mute_channel = 24,
        notification_level = 25,
    };
    Kind kind = Kind::choose_device;
    bool input = false;  // choose_device: the input device; else the output
    std::optional<std::string> device_id{};
    std::optional<std::string> device_name{};
    bool flag = false;            // the profile's voice isolation; the new server mute or deafen
    float value = 0;              // percent or dB
    bool drag_finished = false;   // a slider was released
    std::uint64_t user = 0;
    std::uint64_t channel = 0;
    std::int64_t seconds = 0;     // mute_channel: how long
    std::uint8_t level = 0;       // notification_level
};
bool action_closes_menu(VoiceMenuAction::Kind kind);

// A user's volume from the menu: kept within 0..200 percent, dropped when
// within 0.5 of 100. Returns the factor the call plays the user at.
float set_user_volume(VoicePrefs& prefs, std::uint64_t user, float percent);

// A watched stream's volume: its factor (percent / 100 within 0..2) on the
// stream, kept as a percent of that factor unless within 0.5 of 100.
// Returns the factor.
float set_stream_volume(VoicePrefs& prefs, CallHosts& hosts, std::uint64_t user, float percent);
// The stream's sound at the factor, as a whole percent within 0..65535.
std::uint16_t stream_audio_percent(float factor);

// Flips the user's stream in and out of full screen (every other stream
// leaves it) and asks the window to follow.
void toggle_stream_fullscreen(CallHosts& hosts, std::uint64_t user);

// Mutes or unmutes the user for this user only; returns the playback factor.
float toggle_local_mute(VoicePrefs& prefs, std::uint64_t user);

// The composer text with a mention of the user appended.
std::string append_mention(std::string text, std::uint64_t user);

// A server-side voice change of another member: PATCH on the member.
struct ModerationRequest {
    std::string path{};
    boost::json::value body{};
};
std::optional<ModerationRequest> moderation_request(VoiceMenuAction::Kind kind, std::optional<std::uint64_t> guild,
                                                    std::uint64_t user, bool value);

inline constexpr std::string_view kVoiceModKey = "voice-mod";

}  // namespace kestrava::hosts
