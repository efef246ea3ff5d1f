/*
 * Offers the tray item through the module's table of functions and carries its events back to the
 * shell. `start` creates the shared state and a thread that loads the module and starts the item,
 * while the interface goes on and may already call `set_marked` or `set_menu`. What those calls
 * ask for is stored under the mutex and reaches the item at its start or, once it exists, straight
 * away. Events come on the module's thread and touch the atomics, the action queue and `wake`, but
 * not the mutex.
 */
#include "shell/tray_icon.hpp"

#include <thread>
#include <utility>

#include "shell/desktop_portal.hpp"
#include "shell/session_bus.hpp"
#include "shell/tray_module.hpp"
#include "util/loadable_module.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"

namespace kestrava::shell {

namespace {

constexpr const char* kLogTarget = "kestrava::shell";

// The tray's table comes from the desktop portal's module, found the same way.
const util::loadable_module::Seam<tray::Api>& tray_seam() {
    // One file serves both tables: its name and build path are the portal's, while the entry name
    // and version pick the tray's own.
    static const util::loadable_module::Seam<tray::Api> seam{
        .file_name = desktop_portal::kFileName, .entry_name = tray::kEntryName, .version = tray::kApiVersion,
        .what = "desktop portal module", .build_path = desktop_portal::seam.build_path, .log_target = kLogTarget,
        .what_fails = "showing the tray icon"};
    return seam;
}

void log_no_host() { util::log::logger(kLogTarget)->info("tray: no tray host on the session bus, so no tray icon"); }

// What the module is handed: the pixmaps' bytes stay in `owned`.
struct ModuleIcon {
    std::vector<std::vector<std::uint8_t>> owned;
    // Each entry points into the buffer of the same index in `owned`, so a view is good only while
    // this object lives.
    std::vector<tray::Pixmap> sizes;
    explicit ModuleIcon(const std::vector<TrayPixmap>& icon) {
        for (const auto& size : icon) owned.push_back(argb_bytes(size.rgba));
        for (std::size_t i = 0; i < icon.size(); ++i)
            sizes.push_back({icon[i].size, icon[i].size, owned[i].data()});
    }
    tray::Icon view() const { return {sizes.data(), sizes.size()}; }
};

// Borrows the labels from the menu it is built from, which must outlive it; an empty label turns
// into nullptr, the module's separator.
struct ModuleMenu {
    std::vector<tray::MenuEntry> entries;
    explicit ModuleMenu(const std::vector<TrayMenuEntry>& menu) {
        for (const auto& entry : menu)
            entries.push_back({entry.label.empty() ? nullptr : entry.label.c_str(), static_cast<std::uint8_t>(entry.action)});
    }
    tray::Menu view() const { return {entries.data(), entries.size()}; }
};

}  // namespace

// The module holds this object's address as its callbacks' context and the starter thread holds it
// as a raw pointer, so it must outlive both; `~TrayIcon` keeps that order.
struct TrayIcon::Shared {
    // `actions` and `wake` are set before the starter thread exists and stay unchanged, so
    // callbacks read them without the mutex; `menu` can be replaced and needs it.
    TraySetup setup;
    std::atomic<bool> shown{false};
    std::atomic<bool> told_no_host{false};
    std::atomic<bool> decided{false};  // the bus said whether a host shows the icon
    std::mutex mutex;  // guards what follows
    const tray::Api* api = nullptr;
    tray::Item* item = nullptr;
    bool marked = false;
    std::thread starter;

    static void action(void* context, std::uint8_t code) {
        auto* shared = static_cast<Shared*>(context);
        // Pushed before the wake, so the frame it brings finds the code in the queue.
        shared->setup.actions->push(code);
        if (shared->setup.wake) shared->setup.wake();
    }

    static void host(void* context, bool shown) {
        auto* shared = static_cast<Shared*>(context);
        const bool was = shared->shown.exchange(shown);
        if (!shown && !shared->told_no_host.exchange(true)) log_no_host();
        // A first answer of "not shown" equals the initial `shown`, so only `first` makes it wake
        // the shell; a repeat of the same answer wakes nobody.
        const bool first = !shared->decided.exchange(true);
        if ((first || was != shown) && shared->setup.wake) shared->setup.wake();
    }

    // On the starter thread: loads the module, then offers the item with what
    // the program asked for by now.
    void start_item() {
        // Loaded before the mutex is taken, so the interface's calls don't wait for the load.
        const auto& module = tray_seam().module();
        if (!module) return;
        // Held until `item` is set: a menu set by the interface is either in the copy made here or
        // sent to the finished item, never lost in between.
        std::lock_guard lock(mutex);
        const ModuleIcon icon(setup.icon), marked_icon(setup.marked_icon);
        const ModuleMenu menu(setup.menu);
        const tray::Setup item_setup{.id = "kestrava", .title = "Kestrava", .icon = icon.view(),
                                     .marked_icon = marked_icon.view(), .menu = menu.view(),
                                     .events = {.context = this, .action = action, .shown = host}};
        api = *module;
        item = api->start(item_setup);
        // The setup has no field for the mark, so one asked for before the item existed is passed
        // on here.
        if (item && marked) api->set_marked(item, true);
    }
};

std::unique_ptr<TrayIcon> TrayIcon::start(TraySetup setup) {
    if (!setup.actions) return nullptr;
    if (!session_bus_known()) {
        log_no_host();
        return nullptr;
    }
    auto shared = std::make_shared<Shared>();
    shared->setup = std::move(setup);
    auto starter = util::start_named_thread("kestrava-tray", [raw = shared.get()] { raw->start_item(); });
    if (!starter) return nullptr;
    shared->starter = std::move(*starter);
    return std::unique_ptr<TrayIcon>(new TrayIcon(std::move(shared)));
}

TrayIcon::TrayIcon(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

TrayIcon::~TrayIcon() {
    // Joined before locking, since `start_item` takes the same mutex; afterwards `item` can't
    // change any more.
    if (shared_->starter.joinable()) shared_->starter.join();
    std::lock_guard lock(shared_->mutex);
    // No event comes once `stop` returned, so the shared state can go after it.
    if (shared_->item) shared_->api->stop(shared_->item);
    shared_->item = nullptr;
}

bool TrayIcon::shown() const { return shared_->shown; }

bool TrayIcon::decided() const { return shared_->decided; }

void TrayIcon::set_marked(bool marked) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->marked == marked) return;
    shared_->marked = marked;
    if (shared_->item) shared_->api->set_marked(shared_->item, marked);
}

void TrayIcon::set_menu(std::vector<TrayMenuEntry> menu) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->setup.menu == menu) return;
    shared_->setup.menu = std::move(menu);
    // The temporary menu lives until the call returns, which is enough because the module copies
    // it.
    if (shared_->item) shared_->api->set_menu(shared_->item, ModuleMenu(shared_->setup.menu).view());
}

std::vector<std::uint8_t> argb_bytes(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> argb(rgba.size());
    // The pixel 10, 20, 30, 255 becomes 255, 10, 20, 30. Bytes after the last whole pixel stay 0.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        argb[i] = rgba[i + 3];
        argb[i + 1] = rgba[i];
        argb[i + 2] = rgba[i + 1];
        argb[i + 3] = rgba[i + 2];
    }
    return argb;
}

}  // namespace kestrava::shell
