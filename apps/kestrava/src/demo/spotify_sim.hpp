#pragma once
// The demo's Spotify: a simulated player the panel can drive, two sample
// playlist links for the share menu, and Listen Along refused.

#include <mutex>
#include <optional>
#include <string_view>

#include "i18n/i18n.hpp"
#include "backend/command.hpp"
#include "backend/event_sink.hpp"
#include "discord/spotify/spotify.hpp"

namespace kestrava::demo {

inline constexpr std::string_view kListenAlongRefusal = i18n::marked("Listen Along needs a real account (this is the demo).");
// The key the share menu's playlist links are filed under.
inline constexpr std::string_view kPlaylistLinksKey = "spotify:playlists";

// The player as it is before the first panel action.
discord::spotify::Player initial_sample_player();

// The simulated player behind one lock; made on first use. Its progress
// never advances by itself.
class SamplePlayer {
public:
    // Applies one panel action and sends exactly one event: the playlist list
    // for LoadPlaylists, else the whole player state with no devices. The lock
    // is held until the event is sent, so the copy is always consistent.
    void answer(const backend::SpotifyAction& action, const backend::EventSink& sink);

private:
    std::mutex mutex_;
    std::optional<discord::spotify::Player> player_;
};

// The one sample player of the process (`demo::sample_player`).
SamplePlayer& sample_player();

// Tag 69: the Listen Along refusal toast.
void refuse_listen_along(const backend::EventSink& sink);
// Tag 70: RequestDone under kPlaylistLinksKey with two [name, link] pairs.
void answer_playlist_links(const backend::EventSink& sink);

}  // namespace kestrava::demo
