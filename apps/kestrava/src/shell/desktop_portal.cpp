#include "shell/desktop_portal.hpp"

#include <mutex>
#include <thread>

#include "persistence/prefs_globals.hpp"
#include "shell/session_bus.hpp"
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

}  // namespace

void read_desktop_animations(std::function<void()> known) {
    static std::once_flag started;
    static Reader reader;
    std::call_once(started, [&] {
        if (!shell::session_bus_known()) return;
        auto thread = util::start_named_thread("kestrava-portal", [known = std::move(known)] {
            const auto& module = seam.module();
            if (!module) return;
            const auto enabled = (*module)->read_bool("org.gnome.desktop.interface", "enable-animations");
            if (!enabled) return;
            prefs::set_desktop_animations(enabled);
            if (known) known();
        });
        if (thread) reader.thread = std::move(*thread);
    });
}

}  // namespace kestrava::desktop_portal
