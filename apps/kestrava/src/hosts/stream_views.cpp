#include "hosts/stream_views.hpp"

#include <algorithm>
#include <utility>

#include "i18n/i18n.hpp"

namespace kestrava::hosts {

std::optional<HoverTick> hover_tick(StreamHoverTarget& target, const std::optional<HoverRect>& card,
                                    std::optional<HoverPointer> pointer, double now) {
    const bool over = pointer && (target.row.contains(pointer->x, pointer->y) ||
                                  (card && card->contains(pointer->x, pointer->y)));
    if (over) target.last_hover = now;
    if (now - target.last_hover > kHoverGrace) return std::nullopt;
    HoverTick tick{.over = over};
    if (!over) tick.repaint_after = std::max(0.0, target.last_hover + kHoverGrace - now) + 0.01;
    return tick;
}

std::optional<std::size_t> fullscreen_stream(const std::vector<WatchedStream>& streams) {
    const auto it = std::ranges::find_if(streams, &WatchedStream::full_screen);
    if (it == streams.end()) return std::nullopt;
    return static_cast<std::size_t>(it - streams.begin());
}

bool escape_leaves_stream(bool escape, const std::optional<VoiceMenuState>& menu, std::uint64_t streamer) {
    const bool streamer_menu = menu && menu->target == streamer &&
                               (menu->kind == VoiceMenuKind::participant || menu->kind == VoiceMenuKind::stream);
    return escape && !streamer_menu;
}

void leave_stream_fullscreen(CallHosts& hosts) {
    for (auto& stream : hosts.watched_streams) stream.full_screen = false;
    hosts.window_fullscreen = false;
}

void leave_camera_fullscreen(CallHosts& hosts) {
    hosts.camera_fullscreen = false;
    hosts.window_fullscreen = false;
}

void toggle_camera_fullscreen(CallHosts& hosts, std::optional<std::uint64_t> owner) {
    const bool full = !hosts.camera_fullscreen;
    hosts.camera_fullscreen = full;
    hosts.camera_owner = owner;
    hosts.window_fullscreen = full;
}

std::optional<WatchedStream> stop_watching(CallHosts& hosts, std::uint64_t user) {
    auto& streams = hosts.watched_streams;
    const auto it = std::ranges::find(streams, user, &WatchedStream::streamer);
    if (it == streams.end()) return std::nullopt;
    WatchedStream stream = std::move(*it);
    streams.erase(it);
    if (stream.full_screen) hosts.window_fullscreen = false;
    if (hosts.fullscreen_stream == user) hosts.fullscreen_stream.reset();
    return stream;
}

StreamEndEffects on_stream_report(CallHosts& hosts, const StreamReport& report, std::uint64_t generation) {
    StreamEndEffects effects;
    auto& own = hosts.own_stream;
    const bool is_own = own && own->generation == generation;
    const auto watched = std::ranges::find(hosts.watched_streams, generation, &WatchedStream::generation);
    const bool is_watched = watched != hosts.watched_streams.end();
    if (std::holds_alternative<StreamConnected>(report)) {
        if (is_own) own->live = true;
        if (is_watched) watched->connected = true;
        return effects;
    }
    if (std::holds_alternative<StreamEndedQuietly>(report)) return effects;
    if (is_own) {
        effects.own = std::exchange(own, std::nullopt);
        effects.toast = i18n::marked("Your stream stopped: {reason}");
    } else if (is_watched) {
        effects.watched = stop_watching(hosts, watched->streamer);
        effects.toast = i18n::marked("Stopped watching: {reason}");
    }
    return effects;
}

}  // namespace kestrava::hosts
