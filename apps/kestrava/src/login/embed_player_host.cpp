/*
 * Runs one embedded player's life a frame at a time. `frame` first retires what is out of date (a
 * player whose channel was left, one idle too long, an old play request), then warms up, plays,
 * takes events and works out the placement, each step relying on the state the one before it left.
 * The placement is only recorded in `placement_`; `apply_placement` carries it out later, after
 * checking again that the player still has the same id.
 */
#include "login/embed_player_host.hpp"

#include "login/embed_urls.hpp"
#include "util/log.hpp"

namespace kestrava::embed_view {
namespace {

spdlog::logger& log() {
    static const auto logger = util::log::logger("kestrava::app");
    return *logger;
}

long long ms_between(Instant from, Instant to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

Words first_two(const PlayerId& id) { return {id.words[0], id.words[1]}; }

}  // namespace

PlayerFrameResult PlayerHost::frame(const PlayerFrame& frame) {
    PlayerFrameResult result;
    // 1. The player's channel is no longer shown.
    if (player_ && player_->current() &&
        (!frame.selected_channel || *frame.selected_channel != player_->current()->words[2]))
        player_->hide(frame.now);
    // 2. Destroyed 120 s after it stopped; a frame is asked for that moment.
    if (player_ && !player_->current()) {
        // A stop time later than `frame.now` would make the idle time negative and the wait longer
        // than 120 s, so it is held at zero.
        const auto idle = std::max(frame.now - player_->stopped_at(), Instant::duration::zero());
        // The wait is rounded up so that the repaint doesn't come before the deadline: with 0.4 ms
        // left it asks for 1 ms, where a truncating cast would ask for 0.
        if (idle >= kDestroyAfterStop) player_.reset();
        else result.repaint_after = std::chrono::ceil<std::chrono::milliseconds>(kDestroyAfterStop - idle);
    }
    // 3. A play request lives 3 s, and only while its channel is selected.
    if (request_ && (!frame.selected_channel || *frame.selected_channel != request_->id.words[2] ||
                     frame.now - request_->clicked_at > kPlayRequestLife))
        request_.reset();
    warm_up(frame, result);
    play(frame, result);
    take_events(result);
    place(frame, result);
    return result;
}

void PlayerHost::warm_up(const PlayerFrame& frame, PlayerFrameResult& result) {
    // A pending request blocks the warm-up, because `play` opens a view itself, already with the
    // right address and rectangle.
    if (!frame.warm_since || frame.now - *frame.warm_since < kWarmUpAfter || player_ || request_) return;
    const Instant started = clock_();
    auto made = EmbedPlayer::create(make_, blank_page(), {0, 0, 0}, {0, 0, 640, 360}, frame.now);
    if (!made) {
        log().warn("embed player (warm-up): {}", made.error());
        // The same marker on the next frame would pass the test above and repeat the failed
        // creation, so the caller is told to drop it.
        result.drop_warm_marker = true;
        return;
    }
    log().info("embed player: webview warmed up in {} ms", ms_between(started, clock_()));
    player_ = std::move(*made);
}

void PlayerHost::play(const PlayerFrame& frame, PlayerFrameResult& result) {
    // The request stays pending until the area of its own embed is reported, or until `frame`
    // drops it.
    if (!request_ || !frame.area || frame.area->id != first_two(request_->id)) return;
    // Taken out before the attempt, so a failure is reported once and not tried again on the next
    // frame.
    const PlayRequest request = std::move(*std::exchange(request_, std::nullopt));
    const Rgb background{request.background[0], request.background[1], request.background[2]};
    const Instant started = clock_();
    const bool kept = player_ != nullptr;
    // Starts out as success, so the branch that opens a new player needs to set it only on
    // failure.
    std::expected<void, std::string> played;
    if (kept) {
        played = player_->play(request.id, request.address, background);
    } else if (auto opened = EmbedPlayer::open(make_, request.id, request.address, background, frame.area->rect,
                                               frame.pixels_per_point, frame.now)) {
        player_ = std::move(*opened);
    } else {
        played = std::unexpected(opened.error());
    }
    const Instant done = clock_();
    log().info("embed player: loading {} ms after the click ({} ms in a {} webview)",
               ms_between(request.clicked_at, done), ms_between(started, done), kept ? "kept" : "new");
    if (!played) {
        log().warn("embed player: {}", played.error());
        result.errors.push_back(played.error());
    }
}

void PlayerHost::take_events(PlayerFrameResult& result) {
    if (!player_) return;
    for (auto& event : player_->take_events()) {
        if (auto* full = std::get_if<FullScreen>(&event)) {
            // A full-screen event that arrives when nothing is playing counts as off. `place` runs
            // after this, so the new mode decides the rectangle within the same frame.
            player_->set_full_screen(player_->current() && full->on);
            player_->forget_placement();
        } else {
            result.links.push_back(std::move(std::get<OpenLink>(event).url));
        }
    }
}

void PlayerHost::unplace() {
    // A request left pending here would let `apply_placement` put the view back after it was
    // hidden.
    placement_.reset();
    if (player_) player_->hide_view();
}

void PlayerHost::place(const PlayerFrame& frame, PlayerFrameResult& result) {
    const bool matching = frame.area && player_ && player_->current() && frame.area->id == first_two(*player_->current());
    if (!matching) return unplace();
    webview::Rect rect = frame.area->rect, clip = frame.area->clip;
    if (player_->full_screen()) {
        rect = clip = frame.screen;
    } else {
        const auto extent = visible_extent(rect, clip);
        // Both sides must show at least 2 units. Written as a negated `>=`, the test also treats a
        // NaN extent as not visible.
        if (!frame.area->uncovered || !(extent[0] >= 2.0f && extent[1] >= 2.0f)) return unplace();
    }
    const auto& last = player_->placement();
    if (!player_->shown() || !last || webview::place(rect, clip, frame.pixels_per_point) != *last) {
        placement_ = PlacementRequest{frame.area->id, rect, clip};
        result.repaint_after = std::chrono::milliseconds(0);
    }
}

void PlayerHost::apply_placement(float pixels_per_point) {
    // Each request is used up at once, applied or not. The player may have stopped or moved to
    // another embed since `frame` wrote it, hence the id check below.
    auto request = std::exchange(placement_, std::nullopt);
    if (!request || !player_ || !player_->current() || first_two(*player_->current()) != request->id) return;
    player_->place(request->rect, request->clip, pixels_per_point);
}

void PlayerHost::stop(Instant now) {
    if (player_) player_->hide(now);
}

}  // namespace kestrava::embed_view
