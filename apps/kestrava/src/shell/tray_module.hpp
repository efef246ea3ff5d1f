#pragma once
// The tray icon's side of the GIO module (kestrava-portal.so): a
// StatusNotifierItem with its com.canonical.dbusmenu menu, registered with the
// desktop's org.kde.StatusNotifierWatcher. Everything D-Bus runs on a thread of
// the module's own; the calls below only hand it copies.

#include <cstddef>
#include <cstdint>

namespace kestrava::tray {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_tray_module_api";

// One size of the icon: width × height pixels of ARGB32, each pixel's bytes
// A, R, G, B (network byte order), as the item's IconPixmap carries them.
struct Pixmap {
    int width = 0;
    int height = 0;
    const std::uint8_t* argb = nullptr;
};

struct Icon {
    const Pixmap* sizes = nullptr;
    std::size_t count = 0;
};

// A menu entry: its label and the action code a click on it sends; a label
// of nullptr is a separator.
struct MenuEntry {
    const char* label = nullptr;
    std::uint8_t code = 0;
};

struct Menu {
    const MenuEntry* entries = nullptr;
    std::size_t count = 0;
};

// Called on the module's thread.
struct Events {
    void* context = nullptr;
    // The icon or a menu entry was clicked: the code to run.
    void (*action)(void* context, std::uint8_t code) = nullptr;
    // Whether a tray host now shows the item; first called once the bus said
    // whether there is a watcher, then on every change.
    void (*shown)(void* context, bool shown) = nullptr;
};

struct Setup {
    const char* id = "kestrava";  // the item's Id
    const char* title = "Kestrava";
    // The icon shown, and the marked one the item switches to (see set_marked).
    Icon icon;
    Icon marked_icon;
    Menu menu;
    Events events;
};

struct Item;

struct Api {
    std::uint32_t version = kApiVersion;
    // Connects to the session bus on a thread of its own and offers the item;
    // everything `setup` points to is copied. None when no thread could start.
    Item* (*start)(const Setup& setup);
    // The marked icon (unread mentions or direct messages) or the plain one.
    void (*set_marked)(Item* item, bool marked);
    // New labels for the menu (another language).
    void (*set_menu)(Item* item, const Menu& menu);
    // Takes the item off the bus, ends its thread and frees it; no event is
    // called once it returned.
    void (*stop)(Item* item);
};

}  // namespace kestrava::tray
