/*
 * Reads desktop settings from the portal module on background threads, so the calling thread never
 * waits for the session bus. Appearance reads leave their answer in a state shared with the watch,
 * from which the caller takes it later. The animation switch is read once and goes straight to the
 * preferences. Both paths check for a session bus before they load the module.
 */
#include "shell/desktop_portal.hpp"

#include <mutex>
#include <thread>
#include <utility>

#include "persistence/prefs_globals.hpp"
#include "shell/session_bus.hpp"
#include "util/locked_value.hpp"
#include "util/named_thread.hpp"

namespace kestrava::desktop_portal {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "desktop portal module",
    .build_path = KESTRAVA_PORTAL_MODULE_BUILD_PATH, .log_target = "kestrava::shell",
    .what_fails = "following the desktop's animation setting"};

namespace {

// Joined when the process ends: the read is bounded by the portal call's time-out.
struct Reader {
    std::thread thread;
    ~Reader() {
        if (thread.joinable()) thread.join();
    }
};

util::LockedValue<std::function<Appearance()>> appearance_reader;

// The portal's answer; without a session bus or a portal, the defaults.
Appearance read_appearance() {
    // A reader that was set answers first, so neither the bus nor the module is touched.
    if (const auto reader = appearance_reader.get()) return reader();
    Appearance appearance;
    if (!shell::session_bus_known()) return appearance;
    const auto& module = seam.module();
    if (!module) return appearance;
    // An empty optional equals no number, so a missing setting gives false here and in the next
    // line.
    appearance.prefers_light = (*module)->read_uint("org.freedesktop.appearance", "color-scheme") == 2u;
    appearance.high_contrast = (*module)->read_uint("org.freedesktop.appearance", "contrast") == 1u;
    return appearance;
}

}  // namespace

// Owned jointly by the watch and a running read, so the detached thread can still write its answer
// after the watch is gone.
struct AppearanceWatch::Shared {
    std::mutex mutex;
    std::optional<Appearance> fresh;
    bool reading = false;
};

AppearanceWatch::AppearanceWatch() : shared_(std::make_shared<Shared>()) {}

void AppearanceWatch::read(std::function<void()> answered) {
    {
        std::lock_guard lock(shared_->mutex);
        // A request during a read is dropped along with its callback; only the callback of the
        // running read is called.
        if (shared_->reading) return;
        shared_->reading = true;
    }
    // Bounded by the portal call's time-out; the thread keeps what it writes to alive.
    auto thread = util::start_named_thread("kestrava-portal", [shared = shared_, answered = std::move(answered)] {
        const Appearance appearance = read_appearance();
        {
            std::lock_guard lock(shared->mutex);
            shared->fresh = appearance;
            // Cleared under the same lock that stores the answer and before the callback, so the
            // callback can take the answer or start another read.
            shared->reading = false;
        }
        if (answered) answered();
    });
    if (thread) {
        thread->detach();
        return;
    }
    std::lock_guard lock(shared_->mutex);
    // No thread will clear the flag in this case, and leaving it set would refuse every later
    // read.
    shared_->reading = false;
}

std::optional<Appearance> AppearanceWatch::take() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->fresh, std::nullopt);
}

void set_appearance_reader(std::function<Appearance()> reader) { appearance_reader.set(std::move(reader)); }

void read_desktop_animations(std::function<void()> known) {
    static std::once_flag started;
    static Reader reader;
    // The one run is used up even when there is no session bus or the thread fails to start;
    // callbacks of later calls are dropped.
    std::call_once(started, [&] {
        if (!shell::session_bus_known()) return;
        auto thread = util::start_named_thread("kestrava-portal", [known = std::move(known)] {
            const auto& module = seam.module();
            if (!module) return;
            const auto enabled = (*module)->read_bool("org.gnome.desktop.interface", "enable-animations");
            if (!enabled) return;
            // Stored before the callback, which can therefore rely on the new preference.
            prefs::set_desktop_animations(enabled);
            if (known) known();
        });
        if (thread) reader.thread = std::move(*thread);
    });
}

}  // namespace kestrava::desktop_portal
