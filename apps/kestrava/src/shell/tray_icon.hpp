#pragma once
// The tray icon on the Linux desktop: the program's icon in the panel's tray
// (StatusNotifierItem), whose click shows the window and whose menu sends the
// shell's action codes. The D-Bus side lives in the GIO module
// (kestrava-portal.so); it is loaded and started on a thread of its own, so
// neither the load nor the bus holds up a frame.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shell/shell_actions.hpp"

namespace kestrava::shell {

// One size of the tray's icon: RGBA pixels, top row first (not premultiplied).
struct TrayPixmap {
    int size = 0;
    std::vector<std::uint8_t> rgba;
};

struct TrayMenuEntry {
    std::string label;  // "" for a separator
    ShellAction action = ShellAction::show_window;
    bool operator==(const TrayMenuEntry&) const = default;
};

struct TraySetup {
    std::vector<TrayPixmap> icon;
    std::vector<TrayPixmap> marked_icon;  // while there are unread mentions or direct messages
    std::vector<TrayMenuEntry> menu;
    std::shared_ptr<ShellActionQueue> actions;  // where a click's code goes
    // Called after a click's code went into `actions`, once the bus said
    // whether a host shows the icon, and whenever that changed.
    std::function<void()> wake;
};

class TrayIcon {
public:
    // Offers the icon when this session has a session bus and the module
    // loads; without them, or without a tray host on the bus, nothing is shown
    // and one log line says why.
    static std::unique_ptr<TrayIcon> start(TraySetup setup);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // A tray host shows the icon now: closing the window only hides it.
    bool shown() const;
    // The bus said whether a host shows the icon (`shown` holds its answer).
    bool decided() const;
    void set_marked(bool marked);
    void set_menu(std::vector<TrayMenuEntry> menu);

    struct Shared;

private:
    explicit TrayIcon(std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> shared_;
};

// ARGB32 with its bytes A, R, G, B, as the tray's protocol carries icons.
std::vector<std::uint8_t> argb_bytes(const std::vector<std::uint8_t>& rgba);

}  // namespace kestrava::shell
