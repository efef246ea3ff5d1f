#pragma once
// The player view's life around the message view's reports, once a frame:
// stops the player when its channel is left and destroys it 120 s after; makes
// the view ahead of time once an embed with a player has shown for 0.1 s;
// turns a play request into a playing player within 3 s of the click; takes
// the player's events; leaves a placement request for the next frame's start.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "login/embed_player.hpp"

namespace kestrava::embed_view {

using Words = std::array<std::uint64_t, 2>;

struct PlayRequest {
    std::string address;
    Instant clicked_at;
    PlayerId id;
    std::array<std::uint8_t, 4> background{};  // RGBA
};

// Where the message view drew the player this pass.
struct PlayerArea {
    bool uncovered = true;  // no pop-up, menu or window lies over it
    Words id{};
    webview::Rect rect;
    webview::Rect clip;
};

struct PlacementRequest {
    Words id{};
    webview::Rect rect;
    webview::Rect clip;
};

struct PlayerFrame {
    Instant now;
    std::optional<std::uint64_t> selected_channel;
    std::optional<PlayerArea> area;       // the report of this pass only
    std::optional<Instant> warm_since;    // this pass's warm-up marker: an embed with a player shown since
    webview::Rect screen;                 // the whole screen, for full screen
    float pixels_per_point = 1;
};

struct PlayerFrameResult {
    std::vector<std::string> links;     // to open in a new tab (through the link guard)
    std::vector<std::string> errors;    // error toasts
    std::optional<std::chrono::milliseconds> repaint_after;
    bool drop_warm_marker = false;      // the warm-up failed: not again for this showing
};

inline constexpr std::chrono::seconds kDestroyAfterStop{120};
inline constexpr std::chrono::milliseconds kWarmUpAfter{100};
inline constexpr std::chrono::milliseconds kPlayRequestLife{3000};

class PlayerHost {
public:
    // `clock` times the creation of views for the log.
    explicit PlayerHost(ViewMaker make, std::function<Instant()> clock = [] { return std::chrono::steady_clock::now(); })
        : make_(std::move(make)), clock_(std::move(clock)) {}

    // The message view's play button.
    void request_play(PlayRequest request) { request_ = std::move(request); }
    const std::optional<PlayRequest>& pending_play() const { return request_; }

    PlayerFrameResult frame(const PlayerFrame& frame);

    // At the start of the next frame: places the player named by the request left by `frame`.
    void apply_placement(float pixels_per_point);

    // The message view's own stop (its interaction handler).
    void stop(Instant now);
    EmbedPlayer* player() { return player_.get(); }

private:
    void warm_up(const PlayerFrame& frame, PlayerFrameResult& result);
    void play(const PlayerFrame& frame, PlayerFrameResult& result);
    void take_events(PlayerFrameResult& result);
    void place(const PlayerFrame& frame, PlayerFrameResult& result);
    void unplace();

    ViewMaker make_;
    std::function<Instant()> clock_;
    std::unique_ptr<EmbedPlayer> player_;
    std::optional<PlayRequest> request_;
    std::optional<PlacementRequest> placement_;
};

}  // namespace kestrava::embed_view
