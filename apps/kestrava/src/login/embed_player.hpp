#pragma once
// The player view: one web view that plays media embeds inside the window. It
// serves its own page (the player's address in a frame filling it), is placed
// over the embed's rectangle each frame, hidden when the embed is not shown
// and kept stopped on a blank page until the frame's upkeep destroys it.
// Handlers only push to the player's bounded event queue; the frame drains it.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "login/bounded_queue.hpp"
#include "login/webview_rules.hpp"

namespace kestrava::embed_view {

using Instant = std::chrono::steady_clock::time_point;
using Rgb = std::array<std::uint8_t, 3>;

// Chosen by the caller: the first two words name the embed, the third is its channel.
struct PlayerId {
    std::array<std::uint64_t, 3> words{};
    bool operator==(const PlayerId&) const = default;
};

struct OpenLink {
    std::string url;
    bool operator==(const OpenLink&) const = default;
};
struct FullScreen {
    bool on = false;
    bool operator==(const FullScreen&) const = default;
};
using PlayerEvent = std::variant<OpenLink, FullScreen>;

inline constexpr std::size_t kEventCapacity = 8;

// The page the own scheme serves, shared with the engine's handler.
struct PageSlot {
    std::mutex mutex;
    std::string text;
    std::string read() {
        std::lock_guard lock(mutex);
        return text;
    }
};

// What the player's handlers feed: the page's full-screen messages and the
// links it wants to open in a new window.
struct PlayerChannel {
    std::shared_ptr<PageSlot> page = std::make_shared<PageSlot>();
    std::shared_ptr<login::BoundedQueue<PlayerEvent>> events =
        std::make_shared<login::BoundedQueue<PlayerEvent>>(kEventCapacity);

    void on_message(std::string_view text, std::string_view page_url) const;
    void on_new_window(std::string_view url) const;
};

// The native view as the player drives it.
class PlayerView {
public:
    virtual ~PlayerView() = default;
    // The frame of `placement`, showing only its visible part.
    virtual void place(const webview::Placement& placement) = 0;
    virtual void set_hidden(bool hidden) = 0;
    virtual void set_background(Rgb rgb) = 0;
    virtual void show_page(std::string html, std::string address) = 0;
};

struct ViewSetup {
    webview::Frame frame;  // width and height at least 1
    Rgb background{};
    PlayerChannel channel;
};
using ViewMaker = std::function<std::expected<std::unique_ptr<PlayerView>, std::string>(ViewSetup setup)>;

// WebKit views inside `parent_window`, their website data in "embed-player" under `cache_dir`.
ViewMaker webkit_views(std::uint64_t parent_window, std::optional<std::filesystem::path> cache_dir);

class EmbedPlayer {
public:
    // A stopped player showing `first_page`; "Couldn't open the player: …" on failure.
    static std::expected<std::unique_ptr<EmbedPlayer>, std::string> create(const ViewMaker& make, std::string first_page,
                                                                           Rgb background, webview::Frame frame,
                                                                           Instant now);
    // A player playing `address` at `rect` (points).
    static std::expected<std::unique_ptr<EmbedPlayer>, std::string> open(const ViewMaker& make, PlayerId id,
                                                                         std::string_view address, Rgb background,
                                                                         webview::Rect rect, float pixels_per_point,
                                                                         Instant now);

    std::expected<void, std::string> play(PlayerId id, std::string_view address, Rgb background);
    void set_page(std::string page);
    // Stops the current player (blank page) and hides the view.
    void hide(Instant now);
    // Over `rect` clipped by `clip` (points), or hidden when less than 2 points of it show either way.
    void place(webview::Rect rect, webview::Rect clip, float pixels_per_point);
    // Hides the native view only: the page keeps playing.
    void hide_view();
    std::vector<PlayerEvent> take_events();

    const std::optional<PlayerId>& current() const { return current_; }
    Instant stopped_at() const { return stopped_at_; }
    const std::optional<webview::Placement>& placement() const { return placement_; }
    void forget_placement() { placement_.reset(); }
    bool full_screen() const { return full_screen_; }
    void set_full_screen(bool on) { full_screen_ = on; }
    bool shown() const { return shown_; }

private:
    EmbedPlayer(std::unique_ptr<PlayerView> view, PlayerChannel channel, Instant now)
        : view_(std::move(view)), channel_(std::move(channel)), stopped_at_(now) {}

    std::unique_ptr<PlayerView> view_;
    PlayerChannel channel_;
    std::optional<PlayerId> current_;
    Instant stopped_at_;
    std::optional<webview::Placement> placement_;
    std::uint32_t page_counter_ = 0;
    bool full_screen_ = false;
    bool shown_ = false;
};

// The visible extent of `rect` within `clip` along x and y, in points.
std::array<float, 2> visible_extent(webview::Rect rect, webview::Rect clip);

}  // namespace kestrava::embed_view
