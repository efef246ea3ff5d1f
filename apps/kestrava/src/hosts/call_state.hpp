#pragma once
// What the call hosts keep on the App: the share picker, the own stream, the
// watched streams, the stream card, the camera views and the voice menu. The
// call interface moves these records on; the hosts read them, show their
// overlays and act on what the user chose.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "text_render/paint/mesh.hpp"

namespace voice {
struct StreamInner;
struct WatchSession;
}  // namespace voice

namespace kestrava::hosts {

using Instant = std::chrono::steady_clock::time_point;

// The call as the hosts see it.
struct CallInfo {
    bool in_guild = false;  // a server voice channel; else a private call
    std::uint64_t guild = 0;
    std::uint64_t channel = 0;
    bool connected = false;
};

// "guild:{guild}:{channel}:{user}" in a server voice channel, "call:{channel}:{user}" in a private call.
std::string stream_key(bool in_guild, std::uint64_t guild, std::uint64_t channel, std::uint64_t user);

// A screen or window the picker offers.
struct StreamSource {
    std::string id{};
    std::string name{};
    bool window = false;  // an application window; else a whole screen
    bool operator==(const StreamSource&) const = default;
};

// The picker's quality, frame-rate and sound choices, kept while it is closed.
struct ShareSettings {
    std::uint32_t resolution = 720;  // 720, 1080, 1440 or 0 (the source's own)
    std::uint32_t frame_rate = 30;   // 15, 30 or 60
    bool share_audio = false;
};

// What the capture worker sends the open picker.
struct SourceListMessage {
    std::optional<std::vector<StreamSource>> sources{};  // none: listing failed
    std::string error{};                                 // why it failed
};
struct ThumbnailMessage {
    std::string source_id{};
    std::vector<std::uint8_t> rgba{};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
using PickerMessage = std::variant<SourceListMessage, ThumbnailMessage>;

// The receiving end of the capture worker's channel; dropping it ends the worker.
class PickerChannel {
public:
    virtual ~PickerChannel() = default;
    // The next waiting message, without blocking.
    virtual std::optional<PickerMessage> try_receive() = 0;
};

// The share picker while it is open.
struct SharePicker {
    enum class Listing { waiting, failed, listed };
    std::unique_ptr<PickerChannel> channel{};
    Listing listing = Listing::waiting;
    std::vector<StreamSource> sources{};
    std::optional<std::string> selected{};
    std::map<std::string, ondrel::TextureId> thumbnails{};  // by source id
    std::map<std::string, std::array<std::uint32_t, 2>> thumbnail_sizes{};
    std::string error{};                                    // the failed listing's
    std::uint8_t tab = 0;                                   // 0 screens, 1 application windows
    std::uint64_t opened_pass = 0;                          // the GUI pass it opened in
};

// The stream's media server, as the gateway assigned it.
struct StreamServer {
    std::string token{};
    std::string endpoint{};
    bool operator==(const StreamServer&) const = default;
};

enum class StreamPhase : std::uint8_t { requested = 0, created = 1 };

// The user's own stream from its request on.
struct OwnStream {
    using Phase = StreamPhase;
    Phase phase = Phase::requested;
    std::uint64_t rtc_server_id = 0;  // both 0 until the gateway created the stream
    std::uint64_t rtc_channel_id = 0;
    std::optional<StreamServer> server{};
    bool session_started = false;  // a session was asked for the current server
    std::optional<ondrel::TextureId> preview_texture{};
    std::string stream_key{};
    StreamSource source{};
    std::vector<std::uint64_t> viewer_ids{};  // the first of them, bounded
    std::size_t viewer_count = 0;             // how many the service listed
    Instant requested_at{};
    std::uint64_t channel_id = 0;
    std::uint32_t resolution = 720;  // 720, 1080, 1440 or 0 (the source's own)
    std::uint32_t frame_rate = 30;
    std::uint64_t generation = 0;  // the stream number its session's events carry
    std::shared_ptr<voice::StreamInner> handle{};
    std::uint64_t preview_sequence = 0;
    bool share_audio = false;
    bool live = false;
};

// A stream the user watches.
struct WatchedStream {
    StreamPhase phase = StreamPhase::requested;
    std::uint64_t rtc_server_id = 0;
    std::uint64_t rtc_channel_id = 0;
    std::optional<StreamServer> server{};
    bool session_started = false;
    std::uint64_t streamer = 0;
    std::uint64_t channel_id = 0;
    std::string stream_key{};
    std::vector<std::uint64_t> viewer_ids{};
    std::size_t viewer_count = 0;
    Instant requested_at{};
    std::uint64_t generation = 0;
    std::shared_ptr<voice::WatchSession> handle{};
    std::uint64_t frame_sequence = 0;
    std::optional<ondrel::TextureId> texture{};
    std::uint32_t frame_width = 16;
    std::uint32_t frame_height = 9;
    float volume = 1.0f;
    bool connected = false;
    bool full_screen = false;
};

// The stream card over a streaming participant's row: requested by the row,
// shown by the frame once it has run.
struct HoverRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
struct HoverPointer {
    float x = 0, y = 0;
};
struct StreamHoverTarget {
    std::uint64_t user = 0;
    std::uint64_t channel = 0;
    HoverRect row{};
    double last_hover = 0;  // the input clock, seconds
};
struct StreamHover {
    enum class Phase : std::uint8_t { requested, shown };
    Phase phase = Phase::requested;
    StreamHoverTarget target{};
};

// The open voice menu.
enum class VoiceMenuKind : std::uint8_t {
    account_microphone = 0,
    account_output = 1,
    bar_microphone = 2,
    bar_settings = 3,
    participant = 4,
    stream = 5,
    channel_notifications = 6,
};
struct VoiceMenuState {
    VoiceMenuKind kind = VoiceMenuKind::account_microphone;
    std::uint64_t target = 0;  // the user, or the channel of a notification menu
    std::uint64_t scope = 0;   // the participant's voice channel
    // The unfolded sub-list: 0 none, 1 input devices, 2 output devices, 3 the
    // input profiles; and the vertical position of the row that unfolded it.
    std::uint8_t open_list = 0;
    float open_list_y = 0;
    HoverRect anchor{};
    std::uint64_t opened_pass = 0;
    bool measured = false;  // shown once off-screen, so its size is known
};

// A menu that a right-button press closed, with that press's time: the release
// ending the same click must not open it again.
struct PressClosedMenu {
    VoiceMenuState menu{};
    double press_time = 0;
};

// Everything the call hosts keep between frames.
struct CallHosts {
    std::optional<SharePicker> share_picker{};
    ShareSettings share_settings{};
    std::optional<OwnStream> own_stream{};
    std::vector<WatchedStream> watched_streams{};
    std::optional<StreamHover> stream_hover{};
    std::optional<HoverRect> stream_card_rect{};  // the card's rectangle in the previous frame
    bool camera_fullscreen = false;
    std::optional<std::uint64_t> camera_owner{};  // whose camera is selected for full screen
    std::optional<std::uint64_t> fullscreen_stream{};
    bool camera_preview_open = false;
    bool self_video = false;
    std::optional<std::string> camera_name{};  // the camera shown in the preview
    std::optional<VoiceMenuState> voice_menu{};
    // The menu as the frame began: the menu step, which runs first, closes it on Escape.
    std::optional<VoiceMenuState> voice_menu_before{};
    std::optional<PressClosedMenu> voice_menu_closed_by_press{};
    std::uint64_t control_bar_pass = 0;  // the pass the call view last drew its control bar in
    // The window's full screen as the hosts want it, until the window applies it.
    std::optional<bool> window_fullscreen{};
};

// The next number from the process-wide stream counter (1 first).
std::uint64_t next_stream_number();

}  // namespace kestrava::hosts
