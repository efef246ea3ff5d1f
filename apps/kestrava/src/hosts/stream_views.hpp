#pragma once
// The stream card over a streaming participant, the full-screen views of a
// watched stream and of a camera, and what a stream session's end changes.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "hosts/call_state.hpp"

namespace kestrava::hosts {

// The card stays this long after the pointer left both the row and the card.
inline constexpr double kHoverGrace = 0.3;


// One frame of the card: none when it closes (the state is then cleared);
// else whether the pointer is over it and when to paint again without input.
struct HoverTick {
    bool over = false;
    std::optional<double> repaint_after{};  // seconds; none while the pointer is over
};
std::optional<HoverTick> hover_tick(StreamHoverTarget& target, const std::optional<HoverRect>& card,
                                    std::optional<HoverPointer> pointer, double now);

// The first watched stream in full screen.
std::optional<std::size_t> fullscreen_stream(const std::vector<WatchedStream>& streams);

// Escape leaves a full-screen stream, except while the streamer's own menu is open over it.
bool escape_leaves_stream(bool escape, const std::optional<VoiceMenuState>& menu, std::uint64_t streamer);

// Every watched stream leaves full screen and the window is asked to leave it.
void leave_stream_fullscreen(CallHosts& hosts);

// The camera view leaves full screen.
void leave_camera_fullscreen(CallHosts& hosts);
// The focused participant's camera enters full screen, or leaves it, with the window.
void toggle_camera_fullscreen(CallHosts& hosts, std::optional<std::uint64_t> owner);

// What a stream session's end report changes. Connected marks the stream
// live or connected; an end with a reason stops the stream it belonged to.
struct StreamConnected {};
struct StreamEndedQuietly {};
using StreamReport = std::variant<StreamConnected, StreamEndedQuietly, std::string>;
struct StreamEndEffects {
    const char* toast = nullptr;  // an error toast's key, its {reason} the report's text
    std::optional<OwnStream> own{};        // the own stream that ended
    std::optional<WatchedStream> watched{};  // the watched stream that ended
};
StreamEndEffects on_stream_report(CallHosts& hosts, const StreamReport& report, std::uint64_t generation);

// Stops watching the user's stream: taken out of the list and out of full
// screen; none when it was not watched. The caller ends it at the service
// and frees its texture.
std::optional<WatchedStream> stop_watching(CallHosts& hosts, std::uint64_t user);

}  // namespace kestrava::hosts
