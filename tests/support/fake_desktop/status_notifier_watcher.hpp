#pragma once
// A desktop's tray as the StatusNotifierItem protocol describes it: the
// org.kde.StatusNotifierWatcher service, and a host that reads the registered
// item and its com.canonical.dbusmenu menu and clicks them. On the session bus
// DBUS_SESSION_BUS_ADDRESS names (a PrivateSessionBus), served on a thread of
// its own.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrava::fake_desktop {

class StatusNotifierWatcher {
public:
    // `host_registered`: whether a tray host is said to show the items.
    explicit StatusNotifierWatcher(bool host_registered = true);
    ~StatusNotifierWatcher();
    StatusNotifierWatcher(const StatusNotifierWatcher&) = delete;
    StatusNotifierWatcher& operator=(const StatusNotifierWatcher&) = delete;

    // The first item registered, as "bus-name/object-path"; none if none came within `bound`.
    std::optional<std::string> wait_for_item(std::chrono::milliseconds bound);

    // A host comes or goes: IsStatusNotifierHostRegistered and its signal.
    void set_host_registered(bool registered);

    // What a host does with the item (after wait_for_item).
    bool activate();  // a click on the icon
    struct MenuEntry {
        std::int32_t id = 0;
        std::string label;
        std::string type;  // "separator", or "" for a standard entry
    };
    std::vector<MenuEntry> menu();  // GetLayout of the whole menu
    bool click(std::int32_t id);    // Event "clicked"; false when the item answered an error
    struct Pixmap {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<std::uint8_t> argb;
    };
    std::vector<Pixmap> icon();  // IconPixmap
    // Waits for the item's signal `member` (NewIcon, LayoutUpdated) after `seen` of them came.
    bool wait_for_signal(const std::string& member, int seen, std::chrono::milliseconds bound);
    int signals(const std::string& member);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace kestrava::fake_desktop
