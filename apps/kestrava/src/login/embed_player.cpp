/*
 * Drives one web view through its life as an embed player: opened on a blank page, given a player
 * page, moved or hidden each frame, and stopped by going back to a blank page. The player and the
 * view's handlers share a page slot and an event queue through PlayerChannel: set_page fills the
 * slot that the handler for the own scheme reads, and the handlers push events that take_events
 * drains. Playing and showing are separate states: current_ says what plays, shown_ whether the
 * native view is visible, and only place makes it visible.
 */
#include "login/embed_player.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "login/embed_urls.hpp"
#include "login/web_engine.hpp"

namespace kestrava::embed_view {
namespace {

class WebKitPlayerView final : public PlayerView {
public:
    explicit WebKitPlayerView(std::unique_ptr<webview::WebView> view) : view_(std::move(view)) {}
    void place(const webview::Placement& placement) override { view_->place(placement); }
    void set_hidden(bool hidden) override { view_->set_hidden(hidden); }
    void set_background(Rgb rgb) override { view_->set_background(rgb); }
    void show_page(std::string html, std::string address) override {
        view_->load_html(std::move(html), std::move(address));
    }

private:
    std::unique_ptr<webview::WebView> view_;
};

std::expected<void, std::string> require_https(std::string_view address) {
    if (!address.starts_with("https://")) return std::unexpected(std::string(i18n::tr("This player's address isn't secure (https).")));
    return {};
}

}  // namespace

// Only the exact texts "fs1" and "fs0" from an allowed page become events; anything else is
// dropped without an error.
void PlayerChannel::on_message(std::string_view text, std::string_view page_url) const {
    if (!is_allowed_url(page_url)) return;
    if (text == "fs1") events->push(FullScreen{true});
    else if (text == "fs0") events->push(FullScreen{false});
}

void PlayerChannel::on_new_window(std::string_view url) const {
    if (webview::is_web_url(url)) events->push(OpenLink{std::string(url)});
}

ViewMaker webkit_views(std::uint64_t parent_window, std::optional<std::filesystem::path> cache_dir) {
    // The captures are copies, so the maker can be kept and called after webkit_views has
    // returned.
    return [parent_window, cache_dir](ViewSetup setup) -> std::expected<std::unique_ptr<PlayerView>, std::string> {
        webview::ViewOptions options;
        options.url = "kestrava://localhost/";
        options.parent_window = parent_window;
        options.frame = setup.frame;
        options.background = setup.background;
        // Must agree with shown_, which starts false: hide_view returns early while shown_ is
        // false, so a view that began visible could not be hidden before its first place.
        options.hidden = true;
        if (cache_dir) options.data_dir = *cache_dir / "embed-player";
        // Reads the slot at each request, so the own scheme serves the page set last, not the one
        // the view was created with.
        options.own_scheme_page = [page = setup.channel.page] { return page->read(); };
        // The handlers hold their own copy of the channel, whose shared pointers keep the slot and
        // queue alive for as long as the handlers exist.
        options.on_message = [channel = setup.channel](std::string text, std::string page_url) {
            channel.on_message(text, page_url);
        };
        options.on_new_window = [channel = setup.channel](const std::string& url) { channel.on_new_window(url); };
        options.on_navigation = [](const std::string& url) { return player_view_navigation(url); };
        auto view = webview::WebView::create(std::move(options));
        if (!view) return std::unexpected(view.error());
        return std::make_unique<WebKitPlayerView>(std::move(*view));
    };
}

std::expected<std::unique_ptr<EmbedPlayer>, std::string> EmbedPlayer::create(const ViewMaker& make,
                                                                             std::string first_page, Rgb background,
                                                                             webview::Frame frame, Instant now) {
    ViewSetup setup;
    setup.channel.page->text = std::move(first_page);
    // A rectangle that rounds to nothing still gives a frame of 1 × 1, as ViewSetup requires.
    setup.frame = {frame.x, frame.y, std::max(frame.width, 1u), std::max(frame.height, 1u)};
    setup.background = background;
    // Copied before setup is moved into the maker; the copy shares the same slot and queue, which
    // is how the player sees what the handlers push.
    PlayerChannel channel = setup.channel;
    auto view = make(std::move(setup));
    if (!view) return std::unexpected(i18n::tr_args("Couldn't open the player: {e}", {{"e", view.error()}}));
    return std::unique_ptr<EmbedPlayer>(new EmbedPlayer(std::move(*view), std::move(channel), now));
}

std::expected<std::unique_ptr<EmbedPlayer>, std::string> EmbedPlayer::open(const ViewMaker& make, PlayerId id,
                                                                           std::string_view address, Rgb background,
                                                                           webview::Rect rect, float pixels_per_point,
                                                                           Instant now) {
    if (auto secure = require_https(address); !secure) return std::unexpected(secure.error());
    // Passing the rectangle as its own clip converts points to pixels without cutting anything
    // off; the real clip comes with the first place.
    const auto at = webview::place(rect, rect, pixels_per_point);
    const webview::Frame frame{at.x, at.y, static_cast<std::uint32_t>(at.width), static_cast<std::uint32_t>(at.height)};
    auto player = create(make, blank_page(), background, frame, now);
    if (!player) return player;
    // Shown under the local https origin like every later page (the Twitch
    // player checks that its "parent" is the page's host).
    (*player)->set_page(player_html(address, background[0], background[1], background[2]));
    (*player)->current_ = id;
    return player;
}

// A refused address returns before anything changes, so the current player keeps running. On
// success the view is not shown here; that is left to place.
std::expected<void, std::string> EmbedPlayer::play(PlayerId id, std::string_view address, Rgb background) {
    if (auto secure = require_https(address); !secure) return secure;
    view_->set_background(background);
    set_page(player_html(address, background[0], background[1], background[2]));
    current_ = id;
    return {};
}

// The slot is filled before show_page, so a request made during loading finds the new text. The
// lock ends first, because a handler calling read on the same thread would otherwise block on the
// mutex. The text is copied into the slot since show_page then takes the string itself.
void EmbedPlayer::set_page(std::string page) {
    {
        std::lock_guard lock(channel_.page->mutex);
        channel_.page->text = page;
    }
    ++page_counter_;
    full_screen_ = false;
    view_->show_page(std::move(page), page_address(page_counter_));
}

void EmbedPlayer::hide(Instant now) {
    if (current_) {
        current_.reset();
        set_page(blank_page());
        // Set only when something was playing: a hide at second 10 and another at second 12 leave
        // the stop time at 10, so repeated calls don't postpone what is measured from it.
        stopped_at_ = now;
    }
    hide_view();
}

void EmbedPlayer::hide_view() {
    if (!shown_) return;
    view_->set_hidden(true);
    shown_ = false;
}

void EmbedPlayer::place(webview::Rect rect, webview::Rect clip, float pixels_per_point) {
    const auto extent = visible_extent(rect, clip);
    // Written as a negated test so that a NaN extent also hides the view. A rectangle spanning x 0
    // to 300 under a clip from 299 to 600 shows 1 point and is hidden.
    if (!(extent[0] >= 2.0f && extent[1] >= 2.0f)) {
        hide_view();
        return;
    }
    const auto next = webview::place(rect, clip, pixels_per_point);
    // The native view is moved only when the result changes. placement_ keeps the value from
    // before the clamp to 1; storing the clamped one would make a zero-sized result differ every
    // frame. forget_placement forces the next call through.
    if (placement_ != next) {
        auto framed = next;
        framed.width = std::max(framed.width, 1);
        framed.height = std::max(framed.height, 1);
        view_->place(framed);
        placement_ = next;
    }
    // Comes after the move, so a view that reappears is not shown at its old position first.
    if (!shown_) {
        view_->set_hidden(false);
        shown_ = true;
    }
}

std::vector<PlayerEvent> EmbedPlayer::take_events() {
    std::vector<PlayerEvent> events;
    while (auto event = channel_.events->try_pop()) events.push_back(std::move(*event));
    return events;
}

// Rectangles that don't overlap give a negative extent: x 0 to 100 against a clip from 150 to 300
// yields 100 - 150 = -50.
std::array<float, 2> visible_extent(webview::Rect rect, webview::Rect clip) {
    return {std::min(rect.max_x, clip.max_x) - std::max(rect.min_x, clip.min_x),
            std::min(rect.max_y, clip.max_y) - std::max(rect.min_y, clip.min_y)};
}

}  // namespace kestrava::embed_view
