#pragma once
// The one voice call the App holds, the private calls the gateway announced,
// and the rules that need nothing but these records: the send bitrate, the
// rejoin schedule and its reasons, the voice server's short name, what the
// panel's state line says and the ping chart's scale and points.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "discord/model/id.hpp"
#include "persistence/voice_prefs.hpp"
#include "persistence/window_state.hpp"
#include "voice/audio/settings.hpp"

namespace kestrava::call {

class Host;

using discord::model::Id;
using Instant = std::chrono::steady_clock::time_point;
using Millis = std::chrono::milliseconds;

struct PingSample {
    Instant at{};
    std::uint32_t ms = 0;
};

struct VoiceServer {
    std::string token{};
    std::string endpoint{};
};

struct PendingRejoin {
    std::string reason{};
    Instant due{};
    std::optional<Instant> left_at{};
    bool leave_echoed = false;
};

inline constexpr std::size_t kMaxPings = 60;

struct CallState {
    std::optional<Id> guild{};
    Id channel{};
    std::uint64_t generation = 0;  // the engine events of other generations are stale
    Instant joined_at{};
    std::optional<std::string> gateway_session{};
    std::optional<std::string> voice_session{};
    std::optional<VoiceServer> server{};
    bool engine_started = false;
    bool connected = false;
    bool stats_open = false;
    std::string stage{};  // "connecting", "discovering", "securing", "waiting for a peer"
    std::optional<Instant> connected_at{};
    std::optional<Instant> first_connected_at{};
    std::deque<PingSample> pings{};  // oldest first, at most kMaxPings
    std::optional<std::uint32_t> last_ping{};
    std::set<std::uint64_t> speaking{};
    std::optional<std::uint32_t> sent_bitrate{};
    std::uint64_t rejoin_attempts = 0;
    std::optional<PendingRejoin> pending_rejoin{};
    bool awaiting_leave_echo = false;

    void add_ping(Instant at, std::uint32_t ms);
};

// Which participant's camera or which watched stream the call views show large.
struct CallFocus {
    std::optional<std::uint64_t> camera{};
    std::optional<std::uint64_t> stream{};
    bool camera_focused = false;
};

// A stream to watch once the call in its channel is connected.
struct PendingWatch {
    std::uint64_t user = 0;
    std::uint64_t channel = 0;
};

// Private calls kept at most, and users listed as rung per call (the
// gateway decides both; the rest is dropped).
inline constexpr std::size_t kMaxDmCalls = 1000;
inline constexpr std::size_t kMaxRinging = 100;

// Where the call's cues go: once, and the one looping ring (kind 255: none).
// Empty: the App's interface sound player.
struct CuePlayer {
    std::function<void(std::uint8_t kind, float volume)> once;
    std::function<void(std::uint8_t kind, float volume)> loop;
};

// A stream's preview image as last fetched, and when it was last asked for.
struct StreamPreview {
    std::optional<std::string> url{};
    Instant at{};
};

// Everything of the call the App keeps between frames.
struct VoiceCall {
    std::optional<CallState> current{};
    std::map<Id, std::vector<Id>> dm_calls{};  // channel -> users being rung
    std::set<Id> declined_calls{};
    std::optional<Id> call_check{};
    std::optional<Id> ring_after_connect{};
    std::optional<Id> camera_after_connect{};
    bool camera_pending = false;
    CallFocus focus{};
    std::optional<PendingWatch> pending_watch{};
    // The engine's "media is end-to-end encrypted", shared by the running call.
    std::shared_ptr<const std::atomic<bool>> media_encrypted{};
    CuePlayer cues{};
    std::map<std::string, StreamPreview, std::less<>> stream_previews{};  // by stream key
    std::optional<Instant> stream_stats_logged_at{};
    // How the call's functions reach the session (set by the session's owner).
    // Shared: the host's header includes this one, so the type stays incomplete here.
    std::shared_ptr<Host> host{};

    // Keeps a call's ringing list (bounded), replacing an earlier one.
    void set_dm_call(Id channel, std::vector<Id> ringing);
    bool encrypted() const { return media_encrypted && media_encrypted->load(std::memory_order_relaxed); }
};

// The next number of the process-wide call counter (1 first).
std::uint64_t next_call_generation();

// A fresh call in `channel`.
CallState new_call(std::optional<Id> guild, Id channel, Instant now, std::optional<std::string> gateway_session);

// The audio bitrate to send: the channel's (64000 when unknown) within the
// server's cap, at least 8000.
struct BitrateInputs {
    std::optional<std::uint32_t> channel_bitrate{};
    bool guild_known = false;  // a server call whose server the store holds
    std::optional<std::uint8_t> premium_tier{};
    bool vip_regions = false;
};
std::uint32_t call_bitrate(const BitrateInputs& in);

// The delay before rejoin number `attempt` (0-based), none past the fifth.
std::optional<Millis> rejoin_delay(std::uint64_t attempt);
bool is_fatal_reason(std::string_view reason);
// The reason in words for the toast (the encryption refusals explained).
std::string explain_reason(std::string_view reason);
// The host of a voice endpoint without scheme, port, path and the media domain.
std::string server_label(std::string_view endpoint);

// The redraw delay for a moment `due` from `now` (at least 16 ms when under a second).
Millis delay_until(Instant due, Instant now);

// The panel's state line.
enum class StatusColour { green, yellow, red };
struct StatusLine {
    const char* text;  // an English text for the translation lookup
    StatusColour colour;
};
StatusLine status_line(const CallState& call);

// The ping chart's top value for the largest sample (20 without samples).
std::uint32_t chart_scale(const std::deque<PingSample>& samples);
struct ChartPoint {
    float x = 0, y = 0;
};
struct PlotRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};
// The samples of the last `window` as points in the plot, oldest first.
std::vector<ChartPoint> ping_chart_points(const std::deque<PingSample>& samples, Instant now,
                                          std::chrono::seconds window, PlotRect plot, std::uint32_t scale);
// The labelled minute boundaries under the plot: the even local minutes of the
// last five minutes that fit, on the 24-hour or the 12-hour clock. `local_now`
// is the local wall time as seconds since the epoch.
struct ChartTimeMark {
    float x = 0;
    std::string label;
};
std::vector<ChartTimeMark> chart_time_marks(std::chrono::seconds local_now, PlotRect plot, bool hour24);

// The looping cue of private calls: 14 (ringing) wins over 13 (calling out); 255 none.
struct LoopInputs {
    bool sounds = true;           // UI sounds on in the voice preferences
    bool ringing_for_me = false;  // an incoming call rings here
    bool in_call = false;
    bool call_has_guild = false;
    bool others_rung = false;     // the call's entry lists users being rung
    std::size_t users_in_voice = 0;
    bool silenced = false;        // every sound off, or streamer mode's silence
    bool sound_ring = true;       // "Incoming Ring"
    std::vector<std::string> muted_cues{};
};
std::uint8_t call_loop_cue(const LoopInputs& in);

// The audio engine's settings of the voice preferences: Voice Isolation
// carries echo cancellation and gain control unless the profile is custom.
voice::settings::AudioSettings audio_settings_for(const VoicePrefs& prefs);


}  // namespace kestrava::call
