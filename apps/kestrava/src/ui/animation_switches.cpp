/*
 * Holds process-wide animation switches and the callbacks that answer questions about animated
 * images. The switches are independent atomics, while the callbacks sit behind shared pointers
 * guarded by one mutex. A query copies its pointer under the lock and calls the function after
 * releasing it. Until a callback is installed, queries give no frame or false.
 */
#include "ui/animation_switches.hpp"

#include <atomic>
#include <memory>
#include <mutex>

namespace kestrava::ui::animation {

namespace {

std::atomic<bool> g_animate_now{true};
std::atomic<bool> g_reduced_motion{false};
std::atomic<bool> g_animate_emoji{true};
std::atomic<bool> g_layer_animations{true};

// Guards the four pointers below, not the functions they point to, which may run on several
// threads at once.
std::mutex g_source_mutex;
std::shared_ptr<const FrameSource> g_source;
std::shared_ptr<const CachedCheck> g_cached;
std::shared_ptr<const CachedCheck> g_failed;
std::shared_ptr<const PlayedFrameSource> g_played;

}  // namespace

void set_animate_now(bool on) { g_animate_now = on; }
void set_reduced_motion(bool on) { g_reduced_motion = on; }
void set_animate_emoji(bool on) { g_animate_emoji = on; }
void set_layer_animations(bool on) { g_layer_animations = on; }
bool animate_now() { return g_animate_now; }
bool reduced_motion() { return g_reduced_motion; }
bool animate_emoji() { return g_animate_emoji; }
bool images_allowed() { return g_animate_now && !g_reduced_motion; }
// Reduced motion overrides the preference, but animate_now has no say here, unlike for images.
bool layers_allowed() { return g_layer_animations && !g_reduced_motion; }

void set_frame_source(FrameSource source) {
    std::lock_guard lock(g_source_mutex);
    // An empty function is stored as null, so installing one uninstalls the source and the readers
    // need only a null check.
    g_source = source ? std::make_shared<const FrameSource>(std::move(source)) : nullptr;
}

std::optional<std::string> still_frame(std::string_view url) {
    std::shared_ptr<const FrameSource> source;
    {
        std::lock_guard lock(g_source_mutex);
        // The copy keeps the function alive if another thread replaces it during the call. Calling
        // it outside the lock also lets it use the setters here without a deadlock.
        source = g_source;
    }
    return source ? (*source)(url, true) : std::nullopt;
}

std::optional<std::string> animated_frame(std::string_view url) {
    // This gate is the only difference from still_frame; both ask the source with `true`.
    if (!images_allowed()) return std::nullopt;
    return still_frame(url);
}

}  // namespace kestrava::ui::animation

namespace kestrava::ui::animation {

void set_cached_check(CachedCheck check) {
    std::lock_guard lock(g_source_mutex);
    g_cached = check ? std::make_shared<const CachedCheck>(std::move(check)) : nullptr;
}

namespace {

// `installed` refers to the global pointer itself and is read only under the lock. Taking it by
// value would copy it in the caller, before the lock is held.
bool ask(const std::shared_ptr<const CachedCheck>& installed, std::string_view url) {
    std::shared_ptr<const CachedCheck> check;
    {
        std::lock_guard lock(g_source_mutex);
        check = installed;
    }
    return check && (*check)(url);
}

}  // namespace

bool is_animated(std::string_view url) { return ask(g_cached, url); }

void set_failed_check(CachedCheck check) {
    std::lock_guard lock(g_source_mutex);
    g_failed = check ? std::make_shared<const CachedCheck>(std::move(check)) : nullptr;
}

bool has_failed(std::string_view url) { return ask(g_failed, url); }

}  // namespace kestrava::ui::animation

namespace kestrava::ui::animation {

void set_played_frame_source(PlayedFrameSource source) {
    std::lock_guard lock(g_source_mutex);
    g_played = source ? std::make_shared<const PlayedFrameSource>(std::move(source)) : nullptr;
}

// Does not consult the switches: the caller supplies the position, so it also decides whether
// anything moves.
std::optional<std::string> played_frame(std::string_view url, std::uint64_t position_ms, bool looping) {
    std::shared_ptr<const PlayedFrameSource> source;
    {
        std::lock_guard lock(g_source_mutex);
        source = g_played;
    }
    return source ? (*source)(url, position_ms, looping) : std::nullopt;
}

}  // namespace kestrava::ui::animation
